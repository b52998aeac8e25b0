// Shortest round-trip decimals with std::to_chars. A value that is not
// finite cannot reach here from a design; it is written as 0 rather than as
// text that no reader takes.
#include "export/number_text.h"

#include <charconv>
#include <cmath>
#include <cstdlib>

#include <nlohmann/json.hpp>

namespace exports {

namespace {

std::string toChars(double value, ladder::Precision precision, std::chars_format format) {
    if (!std::isfinite(value)) value = 0;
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
    char buffer[64];
    const char* end =
        std::to_chars(buffer, buffer + sizeof buffer, static_cast<float>(value), std::chars_format::general).ptr;
    double shown = 0;
    std::from_chars(buffer, end, shown);
    return shown;
}

char* jsonNumberText(char* out, double value, ladder::Precision precision) {
    // nlohmann-json's grisu2 is not always shortest: the double nearest a
    // 32-bit value's shortest digits can come out with 17 digits, so the
    // double is formatted, not the float's digits.
    return nlohmann::detail::to_chars(out, out + 32, jsonValue(value, precision));
}

std::string exponentText(double value, ladder::Precision precision) {
    return toChars(value, precision, std::chars_format::scientific);
}

} // namespace exports
