// A second, literal computation of whole designs, written out step by step
// with every formula in long double and every stored value rounded to a
// float once, then compared bit for bit with the record the design steps
// leave: termination terms, sine terms, response parameters, prototype,
// 3 dB conversion and both ladder variants. A difference in any last bit
// means one of the two reads an order of operations differently.
#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <string>

#include "design_steps.h"
#include "literal_reference.h"

namespace {

using namespace literal;

// The design steps as the design loop calls them, then the scaling.
const DesignRecord& runSteps(steps::Bench& bench, const Design& d) {
    return bench.runAndScale({d.N, d.Am, d.bandwidth, d.termination, d.RS, d.RL, d.type, d.Fc, d.side});
}

std::string describe(const Design& d) {
    std::string s = d.termination == Doubly ? "doubly" : "singly";
    s += d.type == LowPass ? " LP" : " HP";
    s += " N=" + std::to_string(d.N) + " Am=" + std::to_string(d.Am) + " BW=" + std::to_string(d.bandwidth);
    s += " RS=" + std::to_string(d.RS);
    if (d.termination == Doubly) {
        s += " RL=" + std::to_string(d.RL);
    } else {
        s += d.side == Source ? " at source" : " at load";
    }
    return s;
}

uint32_t bits(float v) { return std::bit_cast<uint32_t>(v); }

float above(float v, int units) {
    for (int i = 0; i < units; ++i) v = std::nextafter(v, 2 * v + 1);
    return v;
}

} // namespace

TEST(LiteralReference, EveryStoredFieldMatchesToTheLastBit) {
    const Design designs[] = {
        // Doubly terminated, Butterworth: equal, unequal both ways, long.
        {Doubly, LowPass, 3, 0, 1, 50, 50, 0, 1e3f},
        {Doubly, LowPass, 3, 0, 1, 50, 100, 0, 2.5e6f},
        {Doubly, HighPass, 4, -1, 1, 100, 50, 0, 7.3e4f},
        {Doubly, HighPass, 12, 0, 1, 75, 300, 0, 1e6f},
        {Doubly, LowPass, 7, 0, 1, 600, 47, 0, 15.5f},
        {Doubly, LowPass, 1, 0, 1, 50, 50, 0, 1e3f},
        // Nearly equal resistors whose rounded mismatch would exceed 1.
        {Doubly, LowPass, 5, 0, 1, 50, above(50, 8), 0, 1e3f},
        {Doubly, LowPass, 5, 0.5f, 1, 50, above(50, 8), 0, 1e3f},
        // Chebyshev: odd unequal, even realizable, even replaced both ways.
        {Doubly, LowPass, 3, 0.5f, 1, 50, 100, 0, 1e4f},
        {Doubly, HighPass, 5, 1.0f, 1, 50, 50, 0, 3.3e5f},
        {Doubly, LowPass, 4, 0.5f, 1, 50, 150, 0, 1e4f},
        {Doubly, HighPass, 4, 0.5f, 1, 50, 50, 0, 1e4f},
        {Doubly, LowPass, 4, 0.5f, 1, 100, 80, 0, 1e4f},
        {Doubly, LowPass, 2, 0.1f, 1, 50, 50, 0, 1e4f},
        {Doubly, HighPass, 12, 0.01f, 1, 50, 1000, 0, 2.2e7f},
        {Doubly, LowPass, 1, 0.5f, 1, 75, 75, 0, 1e3f},
        {Doubly, HighPass, 7, 1.0f, 1, 50, 70, 0, 1e3f},
        {Doubly, LowPass, 3, 3.0f, 1, 50, 50, 0, 1e3f},
        {Doubly, LowPass, 5, 0.01f, 1, 120, 50, 0, 1e3f},
        {Doubly, LowPass, 6, 1.0f, 1, 50, 500, 0, 1e3f},
        // Chebyshev, 3 dB band edge, odd and even, replaced and not.
        {Doubly, LowPass, 3, 0.5f, 2, 50, 50, 0, 1e4f},
        {Doubly, LowPass, 4, 0.5f, 2, 50, 50, 0, 1e4f},
        {Doubly, HighPass, 6, 2.5f, 2, 50, 400, 0, 9e3f},
        {Doubly, LowPass, 11, 3.0f, 2, 300, 75, 0, 1e5f},
        // Singly terminated, both sides, both types.
        {Singly, LowPass, 1, 0, 1, 50, 0, Source, 1e3f},
        {Singly, LowPass, 4, 0, 1, 50, 0, Load, 1e3f},
        {Singly, HighPass, 3, -2, 1, 600, 0, Source, 4.4e3f},
        {Singly, LowPass, 5, 1.0f, 1, 50, 0, Source, 1e6f},
        {Singly, HighPass, 4, 0.5f, 1, 75, 0, Load, 2e5f},
        {Singly, HighPass, 12, 0.2f, 2, 50, 0, Source, 1.5e8f},
        {Singly, LowPass, 3, 0.5f, 2, 50, 0, Load, 1e3f},
        {Singly, LowPass, 11, 0.2f, 1, 50, 0, Load, 1e3f},
        {Singly, HighPass, 6, 1.0f, 2, 50, 0, Source, 1e3f},
    };
    for (const Design& d : designs) {
        steps::Bench bench;
        const DesignRecord& r = runSteps(bench, d);
        const Expected e = reference(d, r.piValue, r.dbFactor);
        const std::string what = describe(d);

        auto same = [&](const char* name, float got, float want) {
            if (want == -1) return; // not a field this design computes
            EXPECT_EQ(bits(got), bits(want)) << what << ": " << name << " " << got << " against " << want;
        };
        same("resistanceRatio", r.resistanceRatio, e.resistanceRatio);
        same("mismatchFactor", r.mismatchFactor, e.mismatchFactor);
        same("insertionLoss", r.insertionLoss, e.insertionLoss);
        same("RL", r.RL, e.RL);
        same("powerRatio", r.powerRatio, e.powerRatio);
        same("epsilon", r.epsilon, e.epsilon);
        same("rippleAsinh", r.rippleAsinh, e.rippleAsinh);
        same("paramX", r.paramX, e.paramX);
        same("paramY", r.paramY, e.paramY);
        same("limitCoth", r.limitCoth, e.limitCoth);
        same("lossAsinh", r.lossAsinh, e.lossAsinh);
        same("denominator", r.denominator, e.denominator);
        same("trigValue", r.trigValue, e.trigValue);
        // The last angle is the last thing held in scratch only without the
        // conversion, which reuses it.
        if (r.responseKind < 2) same("angle", r.scratch, e.angle);
        same("bandwidthTerm", r.bandwidthTerm, e.bandwidthTerm);
        same("bandwidthAcosh", r.bandwidthAcosh, e.bandwidthAcosh);
        same("bandwidthScale", r.bandwidthScale, e.bandwidthScale);
        same("omega", r.omega, e.omega);
        if (e.resistorOrder != -1) {
            EXPECT_EQ(r.resistorOrder, e.resistorOrder) << what;
        }
        if (e.caseCode != -1) {
            EXPECT_EQ(r.caseCode, e.caseCode) << what;
        }
        EXPECT_EQ(r.orderParity, e.orderParity) << what;
        for (int k = 1; k <= d.N; ++k) {
            const std::string at = "[" + std::to_string(k) + "]";
            same(("sineTerm" + at).c_str(), r.sineTerm[k], e.sineTerm[k]);
            same(("protoValue" + at).c_str(), r.protoValue[k], e.protoValue[k]);
            same(("ladderValue[1]" + at).c_str(), r.ladderValue[1][k], e.ladderValue[1][k]);
            same(("ladderValue[2]" + at).c_str(), r.ladderValue[2][k], e.ladderValue[2][k]);
        }
    }
}
