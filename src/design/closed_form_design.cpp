// The pass runs on a console whose screen is a text capture: the lines the
// synthesis writes (a load that cannot be realised) and the report blocks
// the dialogue would show become the text format, and nothing reaches a
// terminal or a printer.
#include "design/closed_form_design.h"

#include "console/printer_device.h"
#include "console/text_capture.h"
#include "ladder/record_ladder.h"
#include "ladder/variant_layout.h"
#include "report/screen_report.h"

using namespace ladder;

namespace {

// A block of the dialogue's screen, followed by an empty line. The variant
// block starts with the empty line that follows a question there.
std::string block(TextCapture& capture, bool dropLeadingLine) {
    std::string text = capture.take();
    if (dropLeadingLine && !text.empty() && text.front() == '\n') text.erase(0, 1);
    return text + "\n";
}

} // namespace

std::variant<Design, std::string> designClosedForm(const DesignAnswers& a, Listing listing) {
    TextCapture capture;
    MemoryPrinter printer;
    Console console{capture, printer};
    // A copy of one filled record: filling reads the listing tables from text.
    static const DesignRecord filled = [] {
        DesignRecord record;
        fillDesignRecord(record);
        return record;
    }();
    DesignRecord r = filled;
    if (std::string refusal = runDesignPass(r, console, a); !refusal.empty()) return refusal;

    Design d;
    d.precision = Precision::Single;
    DesignSummary& s = d.summary;
    s.filter = r.Type == HighPass ? FilterKind::HighPass : FilterKind::LowPass;
    s.order = r.N;
    s.response = r.responseKind == Butterworth ? "butterworth" : "chebyshev";
    s.rippleDb = r.responseKind == Butterworth ? 0 : r.Am;
    s.edge = r.responseKind == Chebyshev3dBBw ? "3db" : "ripple";
    s.singly = r.termination == Singly;
    if (s.singly) {
        (r.caseCode == Source ? s.rs : s.rl) = r.RS;
    } else {
        s.rs = r.RS;
        s.rl = a.RL;
        if (r.RL != a.RL) d.loadReplaced = LoadReplacement{a.RL, r.RL};
    }
    s.fc = r.Fc;

    Prototype p;
    for (int k = 1; k <= r.N && k <= kMaxOrder; ++k) p.g.push_back(r.protoValue[k]);
    if (!s.singly) {
        p.resistanceRatio = r.resistanceRatio;
        // The reciprocal as the prototype block shows it.
        p.inverseRatio = static_cast<float>(1.0L / r.resistanceRatio);
        p.insertionLossDb = r.insertionLoss;
    }
    d.prototype = p;

    // The text: what the synthesis said, the prototype block, both variants.
    const bool text = listing == Listing::Made;
    if (text) {
        d.listingText = capture.take();
        showPrototypeReport(r, console);
        d.listingText += block(capture, false);
        d.prototypeText = d.listingText;
    }
    for (int16_t variant = 1; variant <= 2; ++variant) {
        selectVariant(r, variant);
        if (text) {
            showVariantReport(r, console, variant);
            d.listingText += block(capture, true);
            d.variantListingEnds.push_back(d.listingText.size());
        }
        d.variants.push_back(variantLadder(r, variant));
    }
    return d;
}
