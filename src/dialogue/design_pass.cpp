// The design steps in the order the loop runs them, without the questions.
#include "dialogue/design_pass.h"

#include "dialogue/answer_checks.h"
#include "report/component_scaling.h"
#include "synthesis/doubly_terminated.h"
#include "synthesis/response_parameters.h"
#include "synthesis/singly_terminated.h"
#include "synthesis/three_db_conversion.h"

void synthesizePrototype(DesignRecord& r, Console& console) {
    // Only code 2 takes the singly terminated path; every other stored code, stray ones included,
    // falls to the doubly terminated one.
    if (r.termination == Singly)
        synthesizeSingly(r);
    else
        synthesizeDoubly(r, console);
    // Runs last because it converts values the synthesis has just produced. Kinds 0 and 1 skip it.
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
    // The check arrives as a callable so that under Skip it is not even run.
    return checks == AnswerChecks::Refuse ? check() : std::string();
}

} // namespace

// Answers are stored group by group, each after its own check, so a refusal leaves the earlier
// groups already overwritten in the record.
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
    // A singly terminated design leaves RS and RL as they were; designVariants sets RS later.
    if (r.termination == Doubly) {
        if (auto refusal = refusalOf(checks, [&] { return checkResistorAnswer(a.RS, a.RL); }); !refusal.empty())
            return refusal;
        r.RS = a.RS;
        r.RL = a.RL;
        computeTerminationTerms(r);
    }
    computeSineTerms(r);
    if (r.Am > 0) {
        // N and Am must be in the record by now, since this check is handed only the record and
        // the bandwidth. With Am = 0 a bandwidth of 2 is ignored, not refused.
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
    // Branches on the stored termination, not on the answers, so designPrototype must have filled
    // this record first.
    if (r.termination == Singly) {
        auto refusal = refusalOf(checks, [&] {
            // The side goes first because the second check words its message by it.
            std::string side = checkSideAnswer(a.side);
            return side.empty() ? checkSinglyValues(a.side, a.Fc, a.resistance) : side;
        });
        if (!refusal.empty()) return refusal;
        r.caseCode = a.side;
        // RS takes the resistance even when the side is 2, the load.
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
