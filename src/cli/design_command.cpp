// The design command: read the options into a request, hand it to the
// design service, and write the design in the chosen format to standard
// output or the -o file.
#include "cli/design_command.h"

#include "cli/message_text.h"
#include "cli/request_reader.h"
#include "design/design_output.h"

// Carries one set of options through readDesignRequest, designFor and designOutput to a stream or
// a file. runDesignCommand takes the whole path, while designFromOptions stops at the outcome and
// designFigures reads the options again for a design already made. The output is complete in
// memory before any is written.
std::vector<analysis::KeyFigures> designFigures(const ladder::Design& d, const DesignOptions& o) {
    return designFigures(d, readDesignRequest(o));
}

DesignOutcome designFromOptions(const DesignOptions& options, ladder::Listing listing) {
    return designFor(readDesignRequest(options), listing);
}

int runDesignCommand(const DesignOptions& options, CommandOutput& io) {
    const DesignRequest request = readDesignRequest(options);
    DesignOutcome outcome =
        designFor(request, options.format == "text" ? ladder::Listing::Made : ladder::Listing::LeftOut);
    if (!outcome.design) {
        io.err << "lcladder design: " << printableText(outcome.error) << "\n";
        return outcome.status;
    }
    const ListingValues values = options.values == "eng" ? ListingValues::Engineering : ListingValues::Exponent;
    // A missing build is passed as null; otherwise the pointer looks into outcome, which outlives
    // the call.
    const std::string result =
        designOutput(*outcome.design, request, options.format, values, outcome.build ? &*outcome.build : nullptr);
    if (options.output) {
        if (std::string reason = io.writeFile(*options.output, result); !reason.empty()) {
            io.err << "lcladder design: cannot write " << printableText(*options.output) << ": " << reason << "\n";
            return 1;
        }
        return 0;
    }
    io.out << result;
    // Flushing before the test brings out a failure on buffered text, such as a full disk, that
    // would otherwise end with status 0.
    io.out.flush();
    if (!io.out) {
        io.err << "lcladder design: cannot write standard output\n";
        return 1;
    }
    return 0;
}
