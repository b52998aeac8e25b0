// `lcladder design`: one design from its options, read into a request,
// designed by the design service and written in the chosen format to
// standard output or a file.
#pragma once

#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>

#include "analysis/buildable.h"
#include "analysis/response.h"
#include "cli/design_options.h"
#include "design/design_service.h"
#include "ladder/design.h"

// Where the command's output goes. writeFile writes a whole file or nothing
// and returns an empty text or the reason it failed.
struct CommandOutput {
    std::ostream& out;
    std::ostream& err;
    std::function<std::string(const std::string& path, std::string_view content)> writeFile;
    // The descriptor behind out in the program itself (-1 in-process): a
    // batch writes it directly and ends on signals at a line boundary.
    int outFd = -1;
};

// One design from its options: read into a request, then designed by the
// design service (the outcome carries the exit status). Only the text
// format needs the design's listing (Listing::Made).
DesignOutcome designFromOptions(const DesignOptions& options, ladder::Listing listing = ladder::Listing::Made);
// The key figures of each variant, for the sweep and losses of the options
// (which designFromOptions has already accepted).
std::vector<analysis::KeyFigures> designFigures(const ladder::Design& design, const DesignOptions& options);

// Exit status: 0 done, 1 a run-time failure or an output that could not be
// written, 2 a refused value (the message is on err).
int runDesignCommand(const DesignOptions& options, CommandOutput& io);
