// The design loop: one design after another, each a walk through the steps
// below. Every step does its work and names the step that follows, so the
// two restart points (the title screen and the design question) and the end
// of the run are plain values of the step, not jumps.
#include "dialogue/design_loop.h"

#include "console/output.h"
#include "console/prompted_input.h"
#include "console/run_time_error.h"
#include "design/answer_checks.h"
#include "design/design_pass.h"
#include "ladder/variant_layout.h"
#include "report/printed_report.h"
#include "report/screen_report.h"
#include "synthesis/response_parameters.h"

namespace {

constexpr OutputChannel kScreen = OutputChannel::Screen;

enum class Step {
    TitleScreen,
    TypeQuestion,
    TerminationQuestion,
    ResistorQuestion,
    ResponseParameters,
    BandwidthQuestion,
    Prototype,
    PrototypeReport,
    FrequencyQuestion,
    SideQuestion,
    SinglyValuesQuestion,
    VariantListings,
    EndOfRun,
};

// The termination codes that go on to the resistor question although they
// name no termination; the answer checks refuse them, the branches keep them.
bool isStrayTermination(int16_t termination) {
    return termination == -1 || (termination >= 3 && termination <= 254);
}

void writeLine(Console& console, std::string_view text) {
    writeText(console, kScreen, text);
    endLine(console, kScreen);
}

Step titleScreen(Console& console) {
    clearScreen(console);
    writeLine(console, "CHEBYSHEV & BUTTERWORTH L-C FILTERS");
    writeLine(console, "Filter types:  1. Low-pass  2. High-pass");
    return Step::TypeQuestion;
}

Step typeQuestion(DesignRecord& r, Console& console) {
    endLine(console, kScreen);
    askQuestion(console, "Type, N, Am(dB)", {IntegerField(r.Type), IntegerField(r.N), RealField(r.Am)},
                designAnswerCheck(r));
    return r.Type <= 0 ? Step::EndOfRun : Step::TerminationQuestion;
}

Step terminationQuestion(DesignRecord& r, Console& console) {
    askQuestion(console, "1. Doubly terminated  2. Singly terminated", {IntegerField(r.termination)},
                terminationAnswerCheck());
    if (r.termination == 0) return Step::TitleScreen;
    if (r.termination == Singly) return Step::ResponseParameters;
    if (r.termination == Doubly || isStrayTermination(r.termination)) return Step::ResistorQuestion;
    raiseRunTimeError("Illegal function call");
}

Step resistorQuestion(DesignRecord& r, Console& console) {
    askQuestion(console, "RS, RL", {RealField(r.RS), RealField(r.RL)}, resistorAnswerCheck());
    // A zero source resistance goes back to the design question, without a word.
    if (r.RS == 0) return Step::TypeQuestion;
    computeTerminationTerms(r);
    return Step::ResponseParameters;
}

Step responseParameters(DesignRecord& r) {
    computeSineTerms(r);
    if (r.Am > 0) return Step::BandwidthQuestion;
    setButterworthResponse(r);
    if (r.termination == Doubly || r.termination == Singly) return Step::Prototype;
    // Codes 3 to 254 still ask for the bandwidth; -1 is no branch here.
    if (r.termination >= 3 && r.termination <= 254) return Step::BandwidthQuestion;
    raiseRunTimeError("Illegal function call");
}

Step bandwidthQuestion(DesignRecord& r, Console& console) {
    askQuestion(console, "Specify:  1. Ripple BW, 2. 3 dB BW", {IntegerField(r.responseKind)},
                bandwidthAnswerCheck(r));
    computeChebyshevResponse(r);
    return Step::Prototype;
}

Step prototypeReport(DesignRecord& r, Console& console) {
    showPrototypeReport(r, console);
    r.caseCode = 0; // the offer then prints the prototype block
    offerPrintedReport(r, console);
    return r.termination == Singly ? Step::SideQuestion : Step::FrequencyQuestion;
}

Step frequencyQuestion(DesignRecord& r, Console& console) {
    endLine(console, kScreen);
    askQuestion(console, "Fc", {RealField(r.Fc)});
    if (r.Fc < 0) return Step::EndOfRun;
    if (r.Fc == 0) return Step::TitleScreen;
    scaleVariants(r);
    return Step::VariantListings;
}

Step sideQuestion(DesignRecord& r, Console& console) {
    askQuestion(console, "1. Source resistor   2. Load resistor", {IntegerField(r.caseCode)}, sideAnswerCheck());
    if (r.caseCode < 0) return Step::EndOfRun;
    if (r.caseCode == 0) return Step::TitleScreen;
    return Step::SinglyValuesQuestion;
}

Step singlyValuesQuestion(DesignRecord& r, Console& console) {
    // Written once, before the question: a refused line brings back only "? ".
    writeText(console, kScreen, r.caseCode == Source ? "Fc(Hz), RS" : "Fc(Hz), RL");
    // The resistance goes into RS whichever end carries it.
    askQuestion(console, "", {RealField(r.Fc), RealField(r.RS)}, singlyValuesCheck(r));
    scaleVariants(r);
    return Step::VariantListings;
}

Step variantListings(DesignRecord& r, Console& console) {
    for (int16_t variant = 1; variant <= 2; ++variant) {
        selectVariant(r, variant);
        showVariantReport(r, console, variant);
        offerPrintedReport(r, console);
    }
    return Step::TitleScreen;
}

Step runStep(Step step, DesignRecord& r, Console& console) {
    switch (step) {
    case Step::TitleScreen: return titleScreen(console);
    case Step::TypeQuestion: return typeQuestion(r, console);
    case Step::TerminationQuestion: return terminationQuestion(r, console);
    case Step::ResistorQuestion: return resistorQuestion(r, console);
    case Step::ResponseParameters: return responseParameters(r);
    case Step::BandwidthQuestion: return bandwidthQuestion(r, console);
    case Step::Prototype: synthesizePrototype(r, console); return Step::PrototypeReport;
    case Step::PrototypeReport: return prototypeReport(r, console);
    case Step::FrequencyQuestion: return frequencyQuestion(r, console);
    case Step::SideQuestion: return sideQuestion(r, console);
    case Step::SinglyValuesQuestion: return singlyValuesQuestion(r, console);
    case Step::VariantListings: return variantListings(r, console);
    case Step::EndOfRun: break;
    }
    return Step::EndOfRun;
}

} // namespace

void runDesignLoop(DesignRecord& record, Console& console) {
    Step step = Step::TitleScreen;
    try {
        while (step != Step::EndOfRun) step = runStep(step, record, console);
    } catch (const EndOfInput&) {
        // The answers ran out while a question waited: the run ends as the
        // dialogue ends it.
    }
    // endOfRun: a run that printed closes the page; nothing more on the screen.
    if (record.printerReady == 1) sendClosingFormFeed(record, console);
}
