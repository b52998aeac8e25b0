// The bytes of a design in each output format: the writers of the export
// layer, fed the design and the response part of its request.
#include "design/design_output.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>

#include "design/design_service.h"
#include "design/response_settings.h"
#include "export/csv_writer.h"
#include "export/figures_text.h"
#include "export/json_writer.h"
#include "export/kicad_schematic.h"
#include "export/ladder_listing.h"
#include "export/ltspice_schematic.h"
#include "export/part_values_text.h"
#include "export/response_writer.h"
#include "export/schematic_svg.h"
#include "export/schematic_text.h"
#include "export/spice_writer.h"
#include "export/svg_plot.h"
#include "export/terminal_plot.h"
#include "ladder/same_ladder.h"

namespace {

// Braille cells only where the terminal's character set is UTF-8.
bool utf8Locale() {
    for (const char* name : {"LC_ALL", "LC_CTYPE", "LANG"}) {
        const char* value = std::getenv(name);
        if (!value || !*value) continue;
        std::string text = value;
        for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        return text.find("utf-8") != std::string::npos || text.find("utf8") != std::string::npos;
    }
    return false;
}

// The listing with the figures block after each variant's block.
std::string listingWithFigures(const ladder::Design& d, const exports::SweepRequest& r) {
    const std::string& listing = d.listingText;
    std::string text;
    size_t from = 0;
    for (size_t v = 0; v < d.variants.size(); ++v) {
        const size_t end = std::max(from, v < d.variantListingEnds.size()
                                              ? std::min(d.variantListingEnds[v], listing.size())
                                              : listing.size());
        text += listing.substr(from, end - from);
        from = end;
        const auto k = analysis::keyFigures(d.variants[v], r.figures, r.losses);
        text += exports::figuresText(k, static_cast<int>(v + 1), r.losses, r.figures);
    }
    return text + listing.substr(from);
}

} // namespace

std::string designOutput(const ladder::Design& d, const DesignRequest& o, std::string_view format, ListingValues listed,
                         const analysis::BuildReport* build) {
    const ResponseSettings settings = readResponseSettings(o, d);
    const exports::SweepRequest sweep{settings.frequencies, settings.losses, figureRequest(d, settings)};
    if (format == "json") return exports::designJson(d, designFigures(d, o), build);
    if (format == "csv") return exports::designCsv(d, build);
    if (format == "spice") return exports::designSpice(d, o.variant);
    if (format == "response") return exports::responseTable(d, sweep);
    if (format == "touchstone") return exports::touchstoneFile(d, o.variant, settings.z0, sweep);
    if (format == "plot") return exports::terminalPlot(d, sweep, utf8Locale());
    if (format == "svg") return exports::svgPlot(d, sweep);
    const exports::Charset charset = utf8Locale() ? exports::Charset::Utf8 : exports::Charset::Ascii;
    if (format == "schematic") return exports::schematicText(d, charset);
    if (format == "schematic-svg") return exports::schematicSvg(d);
    if (format == "kicad") return exports::kicadSchematic(d, o.variant);
    if (format == "ltspice") return exports::ltspiceSchematic(d, o.variant);
    std::string listing = settings.figuresAsked ? listingWithFigures(d, sweep) : d.listingText;
    const exports::ListingValues values{listed == ListingValues::Engineering, charset};
    if (values.engineering) {
        // The ladders the listing was made from: the exact ones when standard values replaced them.
        std::vector<ladder::Ladder> listed = d.variants;
        if (build && build->request.anySeries())
            for (size_t v = 0; v < listed.size() && v < build->variants.size(); ++v) listed[v] = build->variants[v].exact;
        listing = exports::engineeringListing(listing, d, listed, charset);
    }
    // The listings of the design command's own (band and engine designs;
    // the others are the dialogue's blocks as they stand) say once that
    // the second variant is the first ladder again.
    const bool ownListing = d.summary.band || d.summary.response == "bessel" || d.summary.response == "elliptic";
    if (ownListing && d.variants.size() == 2 && ladder::sameLadder(d.variants[0], d.variants[1]))
        listing += "Variant 2 is the same ladder as variant 1.\n\n";
    return build ? listing + exports::partValuesText(d, *build, values) : listing;
}

DesignBytes designBytes(const DesignRequest& request, std::string_view format, ListingValues values) {
    DesignBytes bytes;
    // The plot and the SVG chart draw the sweep on a log axis.
    DesignRequest asked = request;
    if (asked.logAxisOutput.empty() && (format == "plot" || format == "svg")) asked.logAxisOutput = format;
    DesignOutcome outcome = designFor(asked, format == "text" ? ladder::Listing::Made : ladder::Listing::LeftOut);
    if (!outcome.design) {
        bytes.error = std::move(outcome.error);
        bytes.status = outcome.status;
        return bytes;
    }
    bytes.text = designOutput(*outcome.design, asked, format, values, outcome.build ? &*outcome.build : nullptr);
    return bytes;
}
