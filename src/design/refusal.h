// A value the design refuses: the message the command shows, exit status 2.
#pragma once

#include <string>

#include "design/design_request.h"

struct OptionRefusal {
    std::string message;
};

// The value given, or its refusal when the text it came from could not be read.
template <typename T>
const T& accepted(const Given<T>& given) {
    if (!given.refusal.empty()) throw OptionRefusal{given.refusal};
    return given.value;
}
