// A value the design refuses: the message the command shows, exit status 2.
#pragma once

#include <string>

struct OptionRefusal {
    std::string message;
};
