// Scaling the normalised prototype to the inductances and capacitances of
// the two ladder variants, for the cut-off frequency, the resistances and
// the filter type of the design. Every value is evaluated from the stored
// 32-bit operands in long double, in the order the formulas are written,
// and rounded once when it is stored.
#include "report/component_scaling.h"

#include "console/checked_math.h"

namespace {

// omega = (2 * pi) * Fc, the angular cut-off frequency, rounded when stored.
void computeOmega(DesignRecord& r) {
    r.omega = storeReal((2 * static_cast<Real>(r.piValue)) * r.Fc);
}

// The two shapes of a scaled value at impedance level R.
float capacitiveForm(float value, float omega, float resistance) {
    return storeReal(checkedDivide(value, static_cast<Real>(omega) * resistance));
}

float inductiveForm(float value, float omega, float resistance) {
    return storeReal(checkedDivide(static_cast<Real>(value) * resistance, omega));
}

// The high-pass counterparts of a prototype value g, as the doubly
// terminated branch writes them: 1 / (g * omega * R) and R / (g * omega).
float highPassCapacitor(float g, float omega, float resistance) {
    return storeReal(checkedDivide(1, static_cast<Real>(g) * omega * resistance));
}

float highPassInductor(float g, float omega, float resistance) {
    return storeReal(checkedDivide(resistance, static_cast<Real>(g) * omega));
}

// Element k (odd or even member of its pair) of both doubly terminated
// variants: variant 1 at position k from the source end at the level RS,
// variant 2 at position N - k + 1 at the level RL, with the other kind.
void scaleDoublyMember(DesignRecord& r, int k) {
    const float g = r.protoValue[k];
    r.reversedIndex = static_cast<int16_t>(r.N - k + 1);
    float& first = r.ladderValue[1][k];
    float& second = r.ladderValue[2][r.reversedIndex];
    const bool odd = (k % 2) == 1;
    switch (r.caseCode) {
    case 1: // low-pass, RL < RS: a shunt capacitor next to the source
        first = odd ? capacitiveForm(g, r.omega, r.RS) : inductiveForm(g, r.omega, r.RS);
        second = odd ? inductiveForm(g, r.omega, r.RL) : capacitiveForm(g, r.omega, r.RL);
        break;
    case 2: // low-pass, RL >= RS: a series inductor next to the source
        first = odd ? inductiveForm(g, r.omega, r.RS) : capacitiveForm(g, r.omega, r.RS);
        second = odd ? capacitiveForm(g, r.omega, r.RL) : inductiveForm(g, r.omega, r.RL);
        break;
    case 3: // high-pass, RL < RS: a shunt inductor next to the source
        first = odd ? highPassInductor(g, r.omega, r.RS) : highPassCapacitor(g, r.omega, r.RS);
        second = odd ? highPassCapacitor(g, r.omega, r.RL) : highPassInductor(g, r.omega, r.RL);
        break;
    case 4: // high-pass, RL >= RS: a series capacitor next to the source
        first = odd ? highPassCapacitor(g, r.omega, r.RS) : highPassInductor(g, r.omega, r.RS);
        second = odd ? highPassInductor(g, r.omega, r.RL) : highPassCapacitor(g, r.omega, r.RL);
        break;
    default: // a filter type the dialogue does not let through
        break;
    }
}

} // namespace

void scaleDoubly(DesignRecord& r) {
    computeOmega(r);
    r.caseCode = static_cast<int16_t>(2 * r.Type + r.resistorOrder - 2);
    // The prototype in pairs: the odd member of both variants, then the
    // even one when it exists, so an odd order ends with an unpaired member.
    for (r.loopK = 1; r.loopK <= r.N && r.loopK <= kMaxOrder; r.loopK = static_cast<int16_t>(r.loopK + 2)) {
        scaleDoublyMember(r, r.loopK);
        if (r.loopK + 1 <= r.N) scaleDoublyMember(r, r.loopK + 1);
    }
}

void scaleSingly(DesignRecord& r) {
    computeOmega(r);
    const float resistance = r.RS; // the one resistor, at whichever end it is
    // The variant that gets the capacitive form next to the ideal end: the
    // one with the open end for low-pass, the shorted end for high-pass.
    r.loopI = r.Type == HighPass ? 2 : 1;
    // m counts the positions from the end without the resistor.
    for (r.loopK = 1; r.loopK <= r.N && r.loopK <= kMaxOrder; ++r.loopK) {
        r.reversedIndex = static_cast<int16_t>(r.N - r.loopK + 1);
        r.elementScratch = r.protoValue[r.reversedIndex];
        if (r.Type == HighPass) r.elementScratch = storeReal(checkedDivide(1, r.elementScratch));
        const int position = r.caseCode == Source ? r.reversedIndex : r.loopK;
        r.ladderValue[r.loopI][position] = capacitiveForm(r.elementScratch, r.omega, resistance);
        r.loopI = static_cast<int16_t>(3 - r.loopI);
        r.ladderValue[r.loopI][position] = inductiveForm(r.elementScratch, r.omega, resistance);
    }
}
