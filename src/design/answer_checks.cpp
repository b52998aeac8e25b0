// The refusals of the dialogue. Where an answer is refused for what a later
// step would compute from it, the check works on the same 32-bit values that
// step stores, so that exactly the answers it cannot take are refused.
#include "design/answer_checks.h"

#include <cfloat>
#include <cmath>

#include "console/checked_math.h"

namespace {

// The power ratio exp(Am / dbFactor) as the Chebyshev response stores it, or
// nothing when it lies beyond the range of a real (that step then stops the
// run with its overflow).
bool storedPowerRatio(float ripple, float dbFactor, float& powerRatio) {
    const Real exact = std::exp(static_cast<Real>(ripple) / dbFactor);
    if (!(exact <= FLT_MAX)) return false;
    powerRatio = static_cast<float>(exact);
    return true;
}

} // namespace

std::string checkDesignAnswer(const DesignRecord& record, int16_t type, int16_t order, float ripple) {
    if (type <= 0) return {};
    if (type > HighPass) return "Type must be 1 or 2";
    if (order < 1 || order > kMaxOrder) return "N must be 1 to 12";
    // A ripple so small that the power ratio rounds to exactly 1 has a ripple
    // factor of 0, by which the response step divides. The smallest Am that
    // passes is about 2.589E-07; the message names a round value above it.
    float powerRatio = 0;
    if (ripple > 0 && storedPowerRatio(ripple, record.dbFactor, powerRatio) && powerRatio == 1)
        return "Am must be 0 or less, or at least 2.6E-07";
    return {};
}

std::string checkTerminationAnswer(int16_t termination) {
    if (termination == -1 || (termination >= 3 && termination <= 254)) return "Termination must be 1 or 2";
    return {};
}

std::string checkResistorAnswer(float sourceResistance, float loadResistance) {
    if (sourceResistance == 0) return {};
    // The ratio as the termination terms store it: 0 (also when it is too
    // small for a real) or negative has no logarithm.
    const Real ratio = static_cast<Real>(loadResistance) / sourceResistance;
    if (!(ratio > 0) || (ratio < 1 && static_cast<float>(ratio) == 0)) return "RL/RS must be above 0";
    return {};
}

std::string checkBandwidthAnswer(const DesignRecord& record, int16_t responseKind) {
    if (responseKind != ChebyshevRippleBw && responseKind != Chebyshev3dBBw) return "Specify 1 or 2";
    if (responseKind != Chebyshev3dBBw || record.Am <= 0 || record.orderParity != 1) return {};
    // Odd order: the 3 dB point is where the Chebyshev polynomial reaches
    // 1/epsilon, which lies beyond the ripple band only while that is at
    // least 1. The argument is formed from the stored values, as the
    // conversion forms it.
    float powerRatio = 0;
    bool beyondBand = false;
    if (storedPowerRatio(record.Am, record.dbFactor, powerRatio)) {
        const float epsilon = static_cast<float>(std::sqrt(static_cast<Real>(powerRatio) - 1));
        beyondBand = !(epsilon > 0) || static_cast<float>(std::sqrt(static_cast<Real>(2) - 1) / epsilon) >= 1;
    }
    if (!beyondBand) return "3 dB BW at odd N needs Am of 3.0103 or less";
    return {};
}

std::string checkSideAnswer(int16_t side) {
    if (side > Load) return "Resistor must be 1 or 2";
    return {};
}

std::string checkSinglyValues(int16_t side, float frequency, float resistance) {
    if (frequency == 0) return "Fc must not be 0";
    if (resistance == 0) return side == Source ? "RS must not be 0" : "RL must not be 0";
    return {};
}

AnswerCheck designAnswerCheck(const DesignRecord& record) {
    return [&record](const std::vector<AnswerValue>& values) {
        return checkDesignAnswer(record, std::get<int16_t>(values.at(0)), std::get<int16_t>(values.at(1)),
                                 std::get<float>(values.at(2)));
    };
}

AnswerCheck terminationAnswerCheck() {
    return [](const std::vector<AnswerValue>& values) {
        return checkTerminationAnswer(std::get<int16_t>(values.at(0)));
    };
}

AnswerCheck resistorAnswerCheck() {
    return [](const std::vector<AnswerValue>& values) {
        return checkResistorAnswer(std::get<float>(values.at(0)), std::get<float>(values.at(1)));
    };
}

AnswerCheck bandwidthAnswerCheck(const DesignRecord& record) {
    return [&record](const std::vector<AnswerValue>& values) {
        return checkBandwidthAnswer(record, std::get<int16_t>(values.at(0)));
    };
}

AnswerCheck sideAnswerCheck() {
    return [](const std::vector<AnswerValue>& values) { return checkSideAnswer(std::get<int16_t>(values.at(0))); };
}

AnswerCheck singlyValuesCheck(const DesignRecord& record) {
    return [&record](const std::vector<AnswerValue>& values) {
        return checkSinglyValues(record.caseCode, std::get<float>(values.at(0)), std::get<float>(values.at(1)));
    };
}
