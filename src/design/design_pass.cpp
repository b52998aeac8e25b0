// The design steps of the calculator's own arithmetic in the order its
// dialogue runs them, without the questions.
#include "design/design_pass.h"

#include "console/output.h"
#include "design/answer_checks.h"
#include "report/component_scaling.h"
#include "synthesis/doubly_terminated.h"
#include "synthesis/response_parameters.h"
#include "synthesis/singly_terminated.h"
#include "synthesis/three_db_conversion.h"

namespace {

// The dialogue's two lines of a load that cannot be realised, in the order
// it shows them: the first as soon as the asked value is refused, the second
// once the new value is found.
void showLoadAdjustment(Console& console, const LoadAdjustment& adjustment) {
    if (adjustment.unrealizable) {
        writeText(console, OutputChannel::Screen, "Filter not realizable with RL=");
        writeNumber(console, OutputChannel::Screen, adjustment.requestedRL);
        endLine(console, OutputChannel::Screen);
    }
    if (adjustment.replaced) {
        writeText(console, OutputChannel::Screen, adjustment.maximum ? "Maximum" : "Minimum");
        writeText(console, OutputChannel::Screen, " value of RL=");
        writeNumber(console, OutputChannel::Screen, adjustment.RL);
        endLine(console, OutputChannel::Screen);
    }
}

} // namespace

void synthesizePrototype(DesignRecord& r, Console& console) {
    if (r.termination == Singly) {
        synthesizeSingly(r);
    } else {
        // A failure later in the recurrence still shows what was said
        // before it, as the lines were on the screen when it stopped.
        LoadAdjustment adjustment;
        try {
            synthesizeDoubly(r, adjustment);
        } catch (...) {
            showLoadAdjustment(console, adjustment);
            throw;
        }
        showLoadAdjustment(console, adjustment);
    }
    if (r.responseKind >= Chebyshev3dBBw) convertToThreeDb(r);
}

void scaleVariants(DesignRecord& r) {
    if (r.termination == Singly)
        scaleSingly(r);
    else
        scaleDoubly(r);
}

namespace {

// The check's refusal, or nothing when the checks are skipped.
template <typename Check>
std::string refusalOf(AnswerChecks checks, Check&& check) {
    return checks == AnswerChecks::Refuse ? check() : std::string();
}

} // namespace

std::string designPrototype(DesignRecord& r, Console& console, const DesignAnswers& a, AnswerChecks checks) {
    // A type of 0 or less ends the dialogue's run; here it is no design.
    if (checks == AnswerChecks::Refuse && a.type != LowPass && a.type != HighPass) return "Type must be 1 or 2";
    if (auto refusal = refusalOf(checks, [&] { return checkDesignAnswer(r, a.type, a.N, a.Am); }); !refusal.empty())
        return refusal;
    r.Type = a.type;
    r.N = a.N;
    r.Am = a.Am;
    if (auto refusal = refusalOf(checks, [&] { return checkTerminationAnswer(a.termination); }); !refusal.empty())
        return refusal;
    r.termination = a.termination;
    if (r.termination == Doubly) {
        if (auto refusal = refusalOf(checks, [&] { return checkResistorAnswer(a.RS, a.RL); }); !refusal.empty())
            return refusal;
        r.RS = a.RS;
        r.RL = a.RL;
        computeTerminationTerms(r);
    }
    computeSineTerms(r);
    if (r.Am > 0) {
        if (auto refusal = refusalOf(checks, [&] { return checkBandwidthAnswer(r, a.bandwidth); }); !refusal.empty())
            return refusal;
        r.responseKind = a.bandwidth;
        computeChebyshevResponse(r);
    } else {
        setButterworthResponse(r);
    }
    synthesizePrototype(r, console);
    return {};
}

std::string designVariants(DesignRecord& r, const DesignAnswers& a, AnswerChecks checks) {
    if (r.termination == Singly) {
        auto refusal = refusalOf(checks, [&] {
            std::string side = checkSideAnswer(a.side);
            return side.empty() ? checkSinglyValues(a.side, a.Fc, a.resistance) : side;
        });
        if (!refusal.empty()) return refusal;
        r.caseCode = a.side;
        r.RS = a.resistance;
    }
    r.Fc = a.Fc;
    scaleVariants(r);
    return {};
}

std::string runDesignPass(DesignRecord& r, Console& console, const DesignAnswers& a, AnswerChecks checks) {
    if (auto refusal = designPrototype(r, console, a, checks); !refusal.empty()) return refusal;
    return designVariants(r, a, checks);
}
