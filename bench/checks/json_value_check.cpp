// The exhaustive check of the json value of 32-bit numbers: every finite
// pattern, both signs, through exports::jsonValue and through the long way
// (the shortest text read back with strtod), compared bit for bit; exits 1
// on any difference.
//   json_value_check [THREADS]
#include <charconv>
#include <cstring>

#include "every_finite_float.h"
#include "export/number_text.h"

int main(int argc, char** argv) {
    return checkEveryFiniteFloat(argc, argv, [](float value) -> std::optional<std::string> {
        char text[64];
        *std::to_chars(text, text + sizeof text - 1, value, std::chars_format::general).ptr = '\0';
        const double longWay = std::strtod(text, nullptr);
        const double got = exports::jsonValue(value, ladder::Precision::Single);
        if (std::memcmp(&got, &longWay, sizeof got) == 0) return std::nullopt;
        return std::string(" (") + text + ")";
    });
}
