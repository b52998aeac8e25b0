// The prototype synthesis against worked designs: termination terms, sine
// terms, response parameters, doubly and singly terminated prototypes, the
// replaced load resistance of an even-order Chebyshev design, the 3 dB
// conversion, and the arithmetic faults that still end a run.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "console/checked_math.h"
#include "console/run_time_error.h"
#include "design_steps.h"
#include "synthesis/doubly_terminated.h"
#include "synthesis/hyperbolic.h"
#include "synthesis/response_parameters.h"
#include "synthesis/singly_terminated.h"
#include "synthesis/three_db_conversion.h"

namespace {

using steps::Answers;
using steps::Bench;

// Values quoted to four decimals: the stored value rounds to them.
constexpr double kFourDecimals = 0.5e-4 + 1e-6;

std::string describe(const Answers& a) {
    std::string s = (a.termination == Doubly ? "doubly" : "singly");
    s += " N=" + std::to_string(a.N) + " Am=" + std::to_string(a.Am) + " BW=" + std::to_string(a.bandwidth);
    if (a.termination == Doubly) s += " RS=" + std::to_string(a.RS) + " RL=" + std::to_string(a.RL);
    return s;
}

void expectPrototype(const DesignRecord& r, const std::vector<double>& g, const std::string& what) {
    ASSERT_EQ(r.N, static_cast<int>(g.size())) << what;
    for (size_t k = 1; k <= g.size(); ++k) EXPECT_NEAR(r.protoValue[k], g[k - 1], kFourDecimals) << what << " g(" << k << ")";
}

Answers doubly(int16_t n, float am, float rs, float rl, int16_t bandwidth = 1) {
    return {n, am, bandwidth, Doubly, rs, rl};
}

Answers singly(int16_t n, float am, int16_t bandwidth = 1) { return {n, am, bandwidth, Singly, 0, 0}; }

} // namespace

TEST(TerminationTerms, RatioMismatchLossAndOrder) {
    const struct {
        float RS, RL;
        double ratio, mismatch, loss;
        int16_t order;
    } cases[] = {
        {50, 100, 2.0, 0.8889, 0.5115, 2},
        {100, 50, 2.0, 0.8889, 0.5115, 1},
        {50, 150, 3.0, 0.75, 1.2494, 2},
        {150, 50, 3.0, 0.75, 1.2494, 1},
    };
    for (const auto& c : cases) {
        Bench b;
        DesignRecord& r = b.record;
        r.RS = c.RS;
        r.RL = c.RL;
        computeTerminationTerms(r);
        EXPECT_NEAR(r.resistanceRatio, c.ratio, kFourDecimals) << c.RS << "/" << c.RL;
        EXPECT_NEAR(r.mismatchFactor, c.mismatch, kFourDecimals) << c.RS << "/" << c.RL;
        EXPECT_NEAR(r.insertionLoss, c.loss, kFourDecimals) << c.RS << "/" << c.RL;
        EXPECT_EQ(r.resistorOrder, c.order) << c.RS << "/" << c.RL;
    }
    // Equal resistors: everything exact, the larger-resistor code 2.
    Bench b;
    b.record.RS = b.record.RL = 75;
    computeTerminationTerms(b.record);
    EXPECT_EQ(b.record.resistanceRatio, 1.0f);
    EXPECT_EQ(b.record.mismatchFactor, 1.0f);
    EXPECT_EQ(b.record.insertionLoss, 0.0f);
    EXPECT_EQ(b.record.resistorOrder, 2);
}

// Resistors a few parts in ten thousand apart: the rounded ratio and sum can
// make 4R / (1 + R)^2 come out one unit above 1, which must be stored as 1.
// RS = 50 with the floats RL = 50 + 8, 2996 units above 50 tips over; the
// neighbours 7, 9 and 2997 give exactly 1 on their own, 2998 gives 1 - 2^-23.
TEST(TerminationTerms, MismatchNeverExceedsOneForNearlyEqualResistors) {
    auto floatsAbove = [](float v, int units) {
        for (int i = 0; i < units; ++i) v = std::nextafter(v, 100.0f);
        return v;
    };
    const struct {
        float RL;
        float mismatch;
    } cases[] = {
        {50.0001f, 1.0f},
        {floatsAbove(50, 7), 1.0f},
        {floatsAbove(50, 8), 1.0f},
        {floatsAbove(50, 9), 1.0f},
        {floatsAbove(50, 2996), 1.0f},
        {floatsAbove(50, 2997), 1.0f},
        {floatsAbove(50, 2998), 1 - std::ldexp(1.0f, -23)},
    };
    for (const auto& c : cases) {
        Bench b;
        b.record.RS = 50;
        b.record.RL = c.RL;
        computeTerminationTerms(b.record);
        EXPECT_EQ(b.record.mismatchFactor, c.mismatch) << "RL=" << c.RL;
        EXPECT_GE(b.record.insertionLoss, 0.0f) << "RL=" << c.RL;
        if (c.mismatch == 1.0f) {
            EXPECT_EQ(b.record.insertionLoss, 0.0f) << "RL=" << c.RL;
        }
    }
    // 2998 units: -dbFactor * ln(1 - 2^-23), about 5.177E-07 dB.
    Bench b;
    b.record.RS = 50;
    b.record.RL = floatsAbove(50, 2998);
    computeTerminationTerms(b.record);
    EXPECT_NEAR(b.record.insertionLoss, 4.3429446 * std::ldexp(1.0, -23), 1e-12);
}

// Every load within about 0.05 % of the source, in both directions, gives a
// design that runs through: Butterworth (a root of 1 - K) and odd-order
// Chebyshev (a square root of 1 - K) with finite, positive values.
TEST(TerminationTerms, NearlyEqualResistorsGiveFiniteDesigns) {
    const Answers designs[] = {doubly(3, 0, 50, 50), doubly(4, 0, 50, 50), doubly(5, 0.5f, 50, 50)};
    for (const Answers& base : designs) {
        float rl = 49.975f;
        int checked = 0;
        while (rl <= 50.025f) {
            Answers a = base;
            a.RL = rl;
            Bench b;
            try {
                const DesignRecord& r = b.run(a);
                ASSERT_LE(r.mismatchFactor, 1.0f) << describe(a);
                ASSERT_GE(r.insertionLoss, 0.0f) << describe(a);
                ASSERT_TRUE(r.paramY >= 0 && r.paramY < r.paramX) << describe(a);
                for (int k = 1; k <= a.N; ++k) ASSERT_TRUE(std::isfinite(r.protoValue[k]) && r.protoValue[k] > 0) << describe(a);
            } catch (const RunTimeError& e) {
                FAIL() << describe(a) << ": " << e.message;
            }
            // Every float near 50 would take long; a step of a few units
            // still lands on thousands of ratios that round either way.
            for (int i = 0; i < 3; ++i) rl = std::nextafter(rl, 100.0f);
            ++checked;
        }
        EXPECT_GT(checked, 1000);
    }
}

TEST(SineTerms, ParityAndTerms) {
    const struct {
        int16_t N;
        int16_t parity;
        std::vector<double> terms;
    } cases[] = {
        {1, 1, {1.0}},
        {3, 1, {0.5, 1.0, 0.5}},
        {4, 0, {0.3827, 0.9239, 0.9239, 0.3827}},
        {12, 0, {0.1305, 0.3827, 0.6088, 0.7934, 0.9239, 0.9914, 0.9914, 0.9239, 0.7934, 0.6088, 0.3827, 0.1305}},
    };
    for (const auto& c : cases) {
        Bench b;
        b.record.N = c.N;
        computeSineTerms(b.record);
        EXPECT_EQ(b.record.orderParity, c.parity) << "N=" << c.N;
        for (size_t k = 1; k <= c.terms.size(); ++k)
            EXPECT_NEAR(b.record.sineTerm[k], c.terms[k - 1], kFourDecimals) << "N=" << c.N << " k=" << k;
    }
}

// The angle uses the rounded pi, slightly above the true one, so the terms
// are not symmetric in the last digits.
TEST(SineTerms, RoundedPiShowsInTheLastDigits) {
    Bench b;
    b.record.N = 3;
    computeSineTerms(b.record);
    EXPECT_EQ(b.record.sineTerm[1], 0.50000006f);
    EXPECT_EQ(b.record.sineTerm[3], 0.49999976f);
    EXPECT_EQ(b.record.dbFactor, 4.3429446f);
    b.record.N = 1;
    computeSineTerms(b.record);
    EXPECT_EQ(b.record.sineTerm[1], 1.0f);
}

TEST(ResponseParameters, ButterworthAndChebyshev) {
    Bench b;
    b.record.responseKind = 2;
    b.record.paramX = 7;
    setButterworthResponse(b.record);
    EXPECT_EQ(b.record.responseKind, Butterworth);
    EXPECT_EQ(b.record.paramX, 1.0f);

    // NAN marks a value not quoted.
    const struct {
        float Am;
        int16_t N;
        double powerRatio, epsilon, rippleAsinh, x;
    } cases[] = {
        {0.5f, 1, 1.1220, 0.3493, 1.7741, 2.8628}, {0.5f, 3, 1.1220, 0.3493, 1.7741, 0.6265},
        {0.5f, 4, 1.1220, 0.3493, 1.7741, 0.4582}, {1.0f, 5, 1.2589, 0.5088, 1.4280, 0.2895},
        {0.1f, 2, NAN, 0.1526, NAN, 1.6775},
    };
    for (const auto& c : cases) {
        Bench t;
        t.record.Am = c.Am;
        t.record.N = c.N;
        t.record.responseKind = 1;
        computeChebyshevResponse(t.record);
        const std::string what = "Am=" + std::to_string(c.Am) + " N=" + std::to_string(c.N);
        if (!std::isnan(c.powerRatio)) {
            EXPECT_NEAR(t.record.powerRatio, c.powerRatio, kFourDecimals) << what;
        }
        EXPECT_NEAR(t.record.epsilon, c.epsilon, kFourDecimals) << what;
        if (!std::isnan(c.rippleAsinh)) {
            EXPECT_NEAR(t.record.rippleAsinh, c.rippleAsinh, kFourDecimals) << what;
        }
        EXPECT_NEAR(t.record.paramX, c.x, kFourDecimals) << what;
        EXPECT_EQ(t.record.responseKind, 1) << what;
    }
}

TEST(Hyperbolic, ClosedFormulas) {
    EXPECT_NEAR(static_cast<double>(fnSinh(1.0f)), std::sinh(1.0), 1e-15);
    EXPECT_NEAR(static_cast<double>(fnCosh(-2.0f)), std::cosh(2.0), 1e-14);
    EXPECT_NEAR(static_cast<double>(fnCoth(0.5f)), 1 / std::tanh(0.5), 1e-14);
    EXPECT_NEAR(static_cast<double>(fnAsinh(-3.0f)), std::asinh(-3.0), 1e-14);
    EXPECT_NEAR(static_cast<double>(fnAcosh(1.5f)), std::acosh(1.5), 1e-15);
    EXPECT_EQ(fnAcosh(1.0f), 0);
    EXPECT_EQ(fnSinh(0.0f), 0);
    // The formulas' own limits.
    try {
        fnCoth(0.0f);
        ADD_FAILURE() << "coth 0";
    } catch (const RunTimeError& e) {
        EXPECT_EQ(e.message, "Division by zero");
    }
    try {
        fnAcosh(0.999f);
        ADD_FAILURE() << "acosh below 1";
    } catch (const RunTimeError& e) {
        EXPECT_EQ(e.message, "Illegal function call");
    }
}

TEST(DoublyTerminated, WorkedDesigns) {
    // NAN marks a value not quoted; order 0 a resistor order not quoted.
    const struct {
        Answers answers;
        double y;
        std::vector<double> g;
        double ratio, loss;
        int16_t order;
    } cases[] = {
        {doubly(3, 0, 50, 50), 0, {1, 2, 1}, 1, 0, 2},
        {doubly(3, 0, 50, 100), 0.6934, {3.2612, 0.7789, 1.1811}, 2, 0.5115, 2},
        {doubly(4, 0, 100, 50), 0.7598, {3.1868, 0.8826, 2.4524, 0.2175}, 2, NAN, 1},
        {doubly(1, 0, 75, 75), 0, {2}, NAN, NAN, 0},
        {doubly(1, 0.5f, 75, 75), 0, {0.6986}, NAN, NAN, 0},
        {doubly(3, 0.5f, 50, 50), 0, {1.5963, 1.0967, 1.5963}, NAN, NAN, 0},
        {doubly(3, 0.5f, 50, 100), 0.2867, {2.9431, 0.6503, 2.1903}, NAN, 0.5115, 0},
        {doubly(5, 1.0f, 50, 50), 0, {2.1349, 1.0911, 3.0009, 1.0911, 2.1349}, NAN, NAN, 0},
        {doubly(4, 0.5f, 50, 150), 0.2466, {3.6172, 0.6399, 4.1985, 0.3620}, 3, 1.2494, 2},
    };
    for (const auto& c : cases) {
        Bench b;
        const DesignRecord& r = b.run(c.answers);
        const std::string what = describe(c.answers);
        EXPECT_NEAR(r.paramY, c.y, kFourDecimals) << what;
        expectPrototype(r, c.g, what);
        if (!std::isnan(c.ratio)) {
            EXPECT_NEAR(r.resistanceRatio, c.ratio, kFourDecimals) << what;
        }
        if (!std::isnan(c.loss)) {
            EXPECT_NEAR(r.insertionLoss, c.loss, kFourDecimals) << what;
        }
        if (c.order != 0) {
            EXPECT_EQ(r.resistorOrder, c.order) << what;
        }
        EXPECT_EQ(r.RL, c.answers.RL) << what;
        EXPECT_EQ(b.screen.text(), "") << what;
    }
    // The realizable even-order design keeps the lifted transmission.
    Bench b;
    EXPECT_NEAR(b.run(doubly(4, 0.5f, 50, 150)).mismatchFactor, 0.8415, kFourDecimals);
}

// Equal resistors leave y at exactly 0, so x - y is x and the terms of the
// denominator with y vanish.
TEST(DoublyTerminated, EqualResistorsGiveYZero) {
    for (const Answers& a : {doubly(6, 0, 50, 50), doubly(7, 2.0f, 50, 50)}) {
        Bench b;
        EXPECT_EQ(b.run(a).paramY, 0.0f) << describe(a);
    }
}

TEST(DoublyTerminated, UnrealizableLoadIsReplaced) {
    const struct {
        Answers answers;
        const char* lines;
        double RL, ratio;
        std::vector<double> g;
    } cases[] = {
        {doubly(4, 0.5f, 50, 50), "Filter not realizable with RL= 50\nMinimum value of RL= 99.2028\n", 99.2028, 1.9841,
         {1.6703, 1.1926, 2.3661, 0.8419}},
        {doubly(4, 0.5f, 100, 80), "Filter not realizable with RL= 80\nMaximum value of RL= 50.40181\n", 50.4018, 1.9841,
         {1.6703, 1.1926, 2.3661, 0.8419}},
        {doubly(2, 0.1f, 50, 50), "Filter not realizable with RL= 50\nMinimum value of RL= 67.76807\n", 67.7681, 1.3554,
         {0.8430, 0.6220}},
    };
    for (const auto& c : cases) {
        Bench b;
        const DesignRecord& r = b.run(c.answers);
        const std::string what = describe(c.answers);
        EXPECT_EQ(b.screen.text(), c.lines) << what;
        EXPECT_NEAR(r.RL, c.RL, kFourDecimals) << what;
        EXPECT_NEAR(r.resistanceRatio, c.ratio, kFourDecimals) << what;
        EXPECT_EQ(r.insertionLoss, c.answers.Am) << what;
        EXPECT_EQ(r.mismatchFactor, 1.0f) << what;
        EXPECT_EQ(r.paramY, 0.0f) << what;
        EXPECT_EQ(r.RS, c.answers.RS) << what;
        expectPrototype(r, c.g, what);
    }
}

// The designs that never write the lines: odd orders, Butterworth, singly
// terminated, and an even order whose lifted transmission is exactly 1.
TEST(DoublyTerminated, NoLinesWhereTheLoadCanStay) {
    const Answers quiet[] = {doubly(3, 0.5f, 50, 50), doubly(11, 3.0f, 50, 50), doubly(4, 0, 50, 50),
                             doubly(12, 0, 100, 50), singly(4, 0.5f), singly(12, 3.0f, 2)};
    for (const Answers& a : quiet) {
        Bench b;
        const float rl = b.record.RL;
        b.run(a);
        EXPECT_EQ(b.screen.text(), "") << describe(a);
        EXPECT_EQ(b.record.RL, a.termination == Doubly ? a.RL : rl) << describe(a);
    }

    // Search the loads near the limit 1.9841 * 50 for one whose lifted
    // transmission rounds to exactly 1: the test is strictly greater.
    bool found = false;
    for (float rl = 99.15f; rl < 99.25f && !found; rl = std::nextafter(rl, 100.0f)) {
        Bench probe;
        DesignRecord& p = probe.record;
        p.RS = 50;
        p.RL = rl;
        p.Am = 0.5f;
        p.N = 4;
        computeTerminationTerms(p);
        computeChebyshevResponse(p);
        if (storeReal(static_cast<Real>(p.mismatchFactor) * p.powerRatio) != 1.0f) continue;
        found = true;
        Bench b;
        const DesignRecord& r = b.run(doubly(4, 0.5f, 50, rl));
        EXPECT_EQ(b.screen.text(), "") << "RL=" << rl;
        EXPECT_EQ(r.RL, rl);
        EXPECT_EQ(r.mismatchFactor, 1.0f);
        EXPECT_EQ(r.paramY, 0.0f);
        EXPECT_NEAR(r.resistanceRatio, 1.9841, kFourDecimals);
    }
    EXPECT_TRUE(found) << "no load whose lifted transmission rounds to 1";
}

TEST(SinglyTerminated, WorkedDesigns) {
    const struct {
        Answers answers;
        std::vector<double> g;
    } cases[] = {
        {singly(1, 0), {1}},
        {singly(2, 0), {0.7071, 1.4142}},
        {singly(3, 0), {0.5, 1.3333, 1.5}},
        {singly(4, 0), {0.3827, 1.0824, 1.5772, 1.5307}},
        {singly(3, -1), {0.5, 1.3333, 1.5}},
        {singly(1, 0.5f), {0.3493}},
        {singly(2, 0.5f), {0.7014, 0.9403}},
        {singly(3, 0.5f), {0.7981, 1.3001, 1.3465}},
        {singly(4, 0.5f), {0.8352, 1.3916, 1.7279, 1.3138}},
        {singly(5, 1.0f), {1.0674, 1.4441, 1.9938, 1.5908, 1.6652}},
    };
    for (const auto& c : cases) {
        Bench b;
        expectPrototype(b.run(c.answers), c.g, describe(c.answers));
    }
    // A negative ripple is Butterworth to the last bit; N = 1 Chebyshev is epsilon.
    Bench minus, zero, one;
    const DesignRecord& m = minus.run(singly(5, -1));
    const DesignRecord& z = zero.run(singly(5, 0));
    for (int k = 1; k <= 5; ++k) EXPECT_EQ(m.protoValue[k], z.protoValue[k]) << k;
    const DesignRecord& o = one.run(singly(1, 0.5f));
    EXPECT_FLOAT_EQ(o.protoValue[1], o.epsilon);
}

TEST(ThreeDbConversion, WorkedConversions) {
    const struct {
        Answers answers;
        double scale;
        std::vector<double> g;
    } cases[] = {
        {doubly(1, 0.5f, 50, 50, 2), 2.8628, {2}},
        {doubly(3, 0.5f, 50, 50, 2), 1.1675, {1.8636, 1.2804, 1.8636}},
        {doubly(3, 1.0f, 50, 50, 2), 1.0949, {2.2156, 1.0884, 2.2156}},
        {doubly(3, 3.0f, 50, 50, 2), 1.0003, {3.3496, 0.7119, 3.3496}},
        {doubly(4, 0.5f, 50, 50, 2), 1.1063, {1.8479, 1.3194, 2.6177, 0.9314}},
        {doubly(5, 1.0f, 50, 50, 2), 1.0338, {2.2071, 1.1280, 3.1024, 1.1280, 2.2071}},
        {singly(3, 0.5f, 2), 1.1675, {0.9318, 1.5179, 1.5720}},
        {singly(4, 0.5f, 2), 1.1063, {0.9240, 1.5395, 1.9116, 1.4534}},
    };
    for (const auto& c : cases) {
        Bench b;
        const DesignRecord& r = b.run(c.answers);
        EXPECT_NEAR(r.bandwidthScale, c.scale, kFourDecimals) << describe(c.answers);
        expectPrototype(r, c.g, describe(c.answers));
    }
    // One element between equal resistors has its 3 dB point at 1 rad/s for
    // any ripple the conversion allows.
    for (float am : {0.01f, 0.2f, 1.5f, 3.0f, 3.0103f}) {
        Bench b;
        EXPECT_NEAR(b.run(doubly(1, am, 50, 50, 2)).protoValue[1], 2.0, 2e-6) << "Am=" << am;
    }
    // Ripple 3.0103 dB makes the power ratio exactly 2: scale 1, values kept.
    Bench at, ripple;
    const DesignRecord& r3 = at.run(doubly(5, 3.0103f, 50, 50, 2));
    EXPECT_EQ(r3.powerRatio, 2.0f);
    EXPECT_EQ(r3.bandwidthScale, 1.0f);
    const DesignRecord& r1 = ripple.run(doubly(5, 3.0103f, 50, 50, 1));
    for (int k = 1; k <= 5; ++k) EXPECT_EQ(r3.protoValue[k], r1.protoValue[k]) << k;
}

// Faults that answers inside the dialogue's ranges can still cause end the
// run with the report; nothing infinite or undefined is left in the record.
TEST(SynthesisFaults, RaiseTheRunTimeError) {
    const struct {
        Answers answers;
        const char* message;
    } cases[] = {
        {doubly(3, 1000.0f, 50, 50), "Overflow"},              // exp(Am / dbFactor) past the range
        {singly(5, 400.0f), "Overflow"},                       // 10^40 still too large for a real
        {singly(3, 1e-9f), "Division by zero"},                // powerRatio rounds to 1: epsilon 0
        {doubly(3, 5.0f, 50, 50, 2), "Illegal function call"}, // odd order, 3 dB point inside the ripple
        {singly(7, 4.0f, 2), "Illegal function call"},
    };
    for (const auto& c : cases) {
        Bench b;
        try {
            b.run(c.answers);
            ADD_FAILURE() << describe(c.answers) << ": no error";
        } catch (const RunTimeError& e) {
            EXPECT_EQ(e.message, c.message) << describe(c.answers);
        }
        const DesignRecord& r = b.record;
        for (float v : {r.resistanceRatio, r.mismatchFactor, r.insertionLoss, r.powerRatio, r.epsilon, r.rippleAsinh,
                        r.paramX, r.paramY, r.scratch, r.bandwidthTerm, r.bandwidthAcosh, r.bandwidthScale})
            EXPECT_TRUE(std::isfinite(v)) << describe(c.answers);
        for (float g : r.protoValue) EXPECT_TRUE(std::isfinite(g)) << describe(c.answers);
    }
}
