// Shortest round-trip decimals with std::to_chars. A value that is not
// finite cannot reach here from a design; it is written as 0 rather than as
// text that no reader takes.
#include "export/number_text.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <cmath>
#include <cstdlib>

#include <nlohmann/json.hpp>

namespace exports {

namespace {

std::string toChars(double value, ladder::Precision precision, std::chars_format format) {
    if (!std::isfinite(value)) value = 0;
    value += 0.0; // -0 is written as 0
    char buffer[64];
    std::to_chars_result result = precision == ladder::Precision::Single
                                      ? std::to_chars(buffer, buffer + sizeof buffer, static_cast<float>(value), format)
                                      : std::to_chars(buffer, buffer + sizeof buffer, value, format);
    return std::string(buffer, result.ptr);
}

} // namespace

std::string shortestText(double value, ladder::Precision precision) {
    return toChars(value, precision, std::chars_format::general);
}

double jsonValue(double value, ladder::Precision precision) {
    if (!std::isfinite(value)) return 0;
    if (precision == ladder::Precision::Double) return value;
    // The shortest digits d.ddd of the 32-bit value and their exponent.
    char text[32];
    const char* end =
        std::to_chars(text, text + sizeof text, static_cast<float>(value), std::chars_format::scientific).ptr;
    const char* e = std::find(static_cast<const char*>(text), end, 'e');
    int64_t digits = 0;
    int count = 0;
    for (const char* at = text; at < e; ++at)
        if (*at >= '0' && *at <= '9') {
            digits = digits * 10 + (*at - '0');
            ++count;
        }
    int exponent = 0;
    std::from_chars(e + 1 + (e[1] == '+'), end, exponent);
    exponent -= count - 1;
    // Nine digits and a power of ten up to 1e22 are exact doubles, so one
    // multiplication or division rounds once: the nearest double, as a
    // reader of the text gives it. Outside that the reader itself.
    static constexpr double kPowers[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                         1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
    const double magnitude = static_cast<double>(digits);
    const bool negative = text[0] == '-';
    if (exponent >= -22 && exponent <= 22) {
        const double shown = exponent >= 0 ? magnitude * kPowers[exponent] : magnitude / kPowers[-exponent];
        return negative ? -shown : shown;
    }
    double shown = 0;
    std::from_chars(text, end, shown);
    return shown;
}

char* jsonNumberText(char* out, double value, ladder::Precision precision) {
    // nlohmann-json's grisu2 is not always shortest: the double nearest a
    // 32-bit value's shortest digits can come out with 17 digits, so the
    // double is formatted, not the float's digits.
    return nlohmann::detail::to_chars(out, out + 32, jsonValue(value, precision));
}

std::string withoutNegativeZero(std::string text) {
    if (text.empty() || text.front() != '-') return text;
    // The digits of the mantissa, up to an exponent.
    const size_t mantissaEnd = text.find_first_of("eE");
    const std::string mantissa = text.substr(1, mantissaEnd == std::string::npos ? std::string::npos : mantissaEnd - 1);
    if (mantissa.find_first_of("123456789") != std::string::npos) return text;
    if (mantissa.find('0') == std::string::npos) return text; // not a number
    return text.substr(1);
}

std::string exponentText(double value, ladder::Precision precision) {
    return toChars(value, precision, std::chars_format::scientific);
}

} // namespace exports
