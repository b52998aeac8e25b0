// Both forms take the decimal digits first and only then pick the prefix,
// so that rounding to four digits can move 999.96 nH up to 1 µH.
#include "export/part_value_text.h"

#include <charconv>
#include <cmath>
#include <cstdio>

#include "export/engineering_text.h"

namespace exports {

namespace {

const char* unitText(Unit unit, Charset charset) {
    switch (unit) {
    case Unit::Henry: return "H";
    case Unit::Farad: return "F";
    case Unit::Ohm: return charset == Charset::Utf8 ? "\xce\xa9" : "ohm";
    }
    return "";
}

} // namespace

std::string partValueText(double value, Unit unit, Charset charset) {
    // Beyond the prefixes (f to T) the exponent says it: 1e-20 H, not 0 fH.
    if (std::isfinite(value) && value != 0 && (std::fabs(value) < 1e-15 || std::fabs(value) >= 1e15)) {
        char buffer[32];
        std::snprintf(buffer, sizeof buffer, "%.4g ", value);
        return buffer + std::string(unitText(unit, charset));
    }
    std::string text = engineeringText(value, "", 4); // "304.2 n", "50 "
    if (charset == Charset::Utf8 && !text.empty() && text.back() == 'u') text.replace(text.size() - 1, 1, "\xc2\xb5");
    return text + unitText(unit, charset);
}

std::string spiceSuffixText(double value, ladder::Precision precision) {
    if (!std::isfinite(value) || value == 0) return "0";
    char buffer[64];
    const auto end =
        precision == ladder::Precision::Single
            ? std::to_chars(buffer, buffer + sizeof buffer, static_cast<float>(std::fabs(value)),
                            std::chars_format::scientific)
                  .ptr
            : std::to_chars(buffer, buffer + sizeof buffer, std::fabs(value), std::chars_format::scientific).ptr;
    const std::string text(buffer, end);
    const size_t e = text.find('e');
    std::string digits;
    for (size_t i = 0; i < e; ++i)
        if (text[i] != '.') digits += text[i];
    int exponent = std::stoi(text.substr(e + 1));
    static const char* const kSuffixes[] = {"f", "p", "n", "u", "m", "", "k", "Meg", "G", "T"};
    int group = static_cast<int>(std::floor(exponent / 3.0));
    if (group < -5) group = -5;
    if (group > 4) group = 4;
    // The decimal point goes after digit (exponent - 3 group) + 1.
    const int point = exponent - 3 * group + 1;
    std::string mantissa;
    if (point <= 0) {
        mantissa = "0." + std::string(static_cast<size_t>(-point), '0') + digits;
    } else {
        if (digits.size() < static_cast<size_t>(point)) digits.append(static_cast<size_t>(point) - digits.size(), '0');
        mantissa = digits.substr(0, static_cast<size_t>(point));
        if (digits.size() > static_cast<size_t>(point)) mantissa += "." + digits.substr(static_cast<size_t>(point));
    }
    return (value < 0 ? "-" : "") + mantissa + kSuffixes[group + 5];
}

} // namespace exports
