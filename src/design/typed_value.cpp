// The shortest decimal of the 32-bit value, read back as a double.
#include "design/typed_value.h"

#include <charconv>
#include <cstdlib>
#include <string>

double typedValue(float value) {
    char text[32];
    const auto end = std::to_chars(text, text + sizeof text, value).ptr;
    return std::strtod(std::string(text, end).c_str(), nullptr);
}
