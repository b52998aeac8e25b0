// Engineering notation: the exponent is chosen before rounding and again
// after it, so that 999.9996k at 6 digits becomes 1M and not 1000k.
#include "export/engineering_text.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace exports {

namespace {

// One entry per power of 1000, from -5 to 4. kUnitIndex is the place of the empty prefix, so group
// + kUnitIndex is the index: group -3 gives entry 2, "n".
const char* const kPrefixes[] = {"f", "p", "n", "u", "m", "", "k", "M", "G", "T"};
constexpr int kUnitIndex = 5;

std::string trimmed(std::string text) {
    // Without this return 100 would lose its zeros; with a point in the text the loop below stops
    // there at the latest.
    if (text.find('.') == std::string::npos) return text;
    while (text.back() == '0') text.pop_back();
    if (text.back() == '.') text.pop_back();
    return text;
}

// The mantissa text and the prefix of value.
std::pair<std::string, const char*> split(double value, int significant) {
    if (!std::isfinite(value)) value = 0;
    // Zero has no logarithm, so it must leave before the next line.
    if (value == 0) return {"0", ""};
    // For 47e-9 the logarithm is -7.33, a third of it -2.44, and floor gives -3: 47 with the
    // prefix n.
    int group = static_cast<int>(std::floor(std::log10(std::fabs(value)) / 3));
    for (int pass = 0; pass < 2; ++pass) {
        group = std::clamp(group, -kUnitIndex, 4);
        const double mantissa = value / std::pow(10.0, 3 * group);
        // A mantissa below 1, as after the clamp or a second pass, still shows one digit before
        // the point.
        const int integerDigits = std::fabs(mantissa) < 1 ? 1 : static_cast<int>(std::floor(std::log10(std::fabs(mantissa)))) + 1;
        const int decimals = std::max(0, significant - integerDigits);
        char buffer[64];
        std::snprintf(buffer, sizeof buffer, "%.*f", decimals, mantissa);
        // 999.9996k prints as 1000.000, so the group goes up by one and the second pass prints
        // 1.00000, trimmed to 1. At T there is no larger prefix and the text stays as it is.
        if (pass == 0 && std::fabs(std::atof(buffer)) >= 1000 && group < 4) {
            ++group;
            continue;
        }
        return {trimmed(buffer), kPrefixes[group + kUnitIndex]};
    }
    return {"0", ""};
}

} // namespace

std::string engineeringText(double value, const char* unit, int significant) {
    const auto [mantissa, prefix] = split(value, significant);
    return mantissa + " " + prefix + unit;
}

std::string axisLabel(double value) {
    const auto [mantissa, prefix] = split(value, 3);
    return mantissa + prefix;
}

std::string fixedText(double value, int decimals) {
    if (!std::isfinite(value)) value = 0;
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.*f", decimals, value);
    std::string text = buffer;
    // Only a text made of nothing but the minus, zeros and the point loses its sign; -0.5 keeps
    // it.
    if (text.front() == '-' && text.find_first_not_of("-0.") == std::string::npos) text.erase(0, 1);
    return text;
}

double tickStep(double span, double smallestSpan) {
    // smallestSpan must be above zero, or a span of zero would reach the logarithm. A span of 10
    // gives 1.67, which the loop rounds up to a step of 2.
    const double rough = std::max(span, smallestSpan) / 6;
    const double power = std::pow(10.0, std::floor(std::log10(rough)));
    for (double m : {1.0, 2.0, 5.0})
        if (m * power >= rough) return m * power;
    return 10 * power;
}

} // namespace exports
