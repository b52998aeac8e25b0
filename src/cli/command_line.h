// The command line of the program: --help, --version and the design
// command. Without any argument the program is the interactive calculator,
// which main starts itself.
#pragma once

#include <string>
#include <vector>

#include "cli/design_command.h"

// args holds the words after the program name. Returns the exit status:
// 0 done (help and version included), 1 a run-time failure, 2 a usage error
// or a refused value.
int runCommandLine(const std::vector<std::string>& args, CommandOutput& io);
