// The design command run in this process: its exit status and what it
// wrote, with no file to read.
#pragma once

#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "cli/command_line.h"

struct CommandRun {
    int status;
    std::string out, err;
};

// `lcladder design ARGS`.
inline CommandRun design(std::vector<std::string> args) {
    args.insert(args.begin(), "design");
    std::ostringstream out, err;
    CommandOutput io{out, err, [](const std::string&, std::string_view) { return std::string(); }};
    const int status = runCommandLine(args, io);
    return {status, out.str(), err.str()};
}
