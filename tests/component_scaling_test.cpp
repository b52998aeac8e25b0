// Component scaling: which prototype value lands at which position of which
// variant, with which kind and impedance level, and the rounding of every
// stored value from its 32-bit operands.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <string>
#include <vector>

#include "console/checked_math.h"
#include "console/run_time_error.h"
#include "record/design_record.h"
#include "report/component_scaling.h"

namespace {

// How a listed element is formed from its prototype value g at level R.
enum Shape {
    LowC,  // g / (omega * R)
    LowL,  // g * R / omega
    HighC, // 1 / (g * omega * R)
    HighL, // R / (g * omega)
};

// One expected position: the shape, the prototype index and the level.
struct Expected {
    Shape shape;
    int proto;
    char level; // 'S' for RS, 'L' for RL
};

float expectedValue(const DesignRecord& r, const Expected& e) {
    const long double g = r.protoValue[e.proto];
    const long double w = r.omega;
    const long double R = e.level == 'S' ? r.RS : r.RL;
    switch (e.shape) {
    case LowC: return static_cast<float>(g / (w * R));
    case LowL: return static_cast<float>(g * R / w);
    case HighC: return static_cast<float>(1 / (g * w * R));
    case HighL: return static_cast<float>(R / (g * w));
    }
    return 0;
}

// A record with distinct prototype values, so a value in the wrong place shows.
DesignRecord recordWithPrototype(int order) {
    DesignRecord r;
    fillDesignRecord(r);
    r.N = static_cast<int16_t>(order);
    for (int k = 1; k <= order; ++k) r.protoValue[k] = 0.5f + 0.37f * static_cast<float>(k);
    // Leftovers of an earlier, longer design must stay untouched.
    for (auto& row : r.ladderValue) row.fill(-7.0f);
    return r;
}

void expectLadder(const DesignRecord& r, int variant, const std::vector<Expected>& expected,
                  const std::string& what) {
    for (size_t p = 1; p <= expected.size(); ++p)
        EXPECT_EQ(r.ladderValue[variant][p], expectedValue(r, expected[p - 1]))
            << what << ", variant " << variant << ", position " << p;
    for (size_t p = expected.size() + 1; p <= kMaxOrder; ++p)
        EXPECT_EQ(r.ladderValue[variant][p], -7.0f) << what << ": position above N written";
    EXPECT_EQ(r.ladderValue[0][1], -7.0f) << what << ": row 0 written";
}

} // namespace

TEST(ComponentScaling, OmegaUsesTheStoredPiAndIsRoundedOnce) {
    DesignRecord r = recordWithPrototype(1);
    r.Type = LowPass;
    r.resistorOrder = 2;
    r.RS = r.RL = 50;
    r.Fc = 1e6f;
    scaleDoubly(r);
    // 2 * 3.14159298 * 1e6 = 6283185.96 rounds to 6283186; with the float
    // nearest to pi it would have been 6283185.5.
    EXPECT_EQ(r.omega, 6283186.0f);

    r.Fc = 1000;
    r.caseCode = Source;
    scaleSingly(r);
    EXPECT_EQ(r.omega, static_cast<float>(2 * static_cast<long double>(std::bit_cast<float>(0x40490FDCu)) * 1000));
}

// Every scaling case for an odd and an even order: positions, kinds, levels.
TEST(ComponentScaling, DoublyTerminatedCasesPlaceEveryValue) {
    struct Case {
        int16_t type, resistorOrder, expectedCase;
        float rs, rl;
        int order;
        std::vector<Expected> first, second;
    };
    const std::vector<Case> cases = {
        // Low-pass, RL < RS: variant 1 C L C L at RS; variant 2 reversed, at RL.
        {LowPass, 1, 1, 100, 50, 4,
         {{LowC, 1, 'S'}, {LowL, 2, 'S'}, {LowC, 3, 'S'}, {LowL, 4, 'S'}},
         {{LowC, 4, 'L'}, {LowL, 3, 'L'}, {LowC, 2, 'L'}, {LowL, 1, 'L'}}},
        {LowPass, 1, 1, 100, 50, 3,
         {{LowC, 1, 'S'}, {LowL, 2, 'S'}, {LowC, 3, 'S'}},
         {{LowL, 3, 'L'}, {LowC, 2, 'L'}, {LowL, 1, 'L'}}},
        // Low-pass, RL >= RS.
        {LowPass, 2, 2, 50, 150, 4,
         {{LowL, 1, 'S'}, {LowC, 2, 'S'}, {LowL, 3, 'S'}, {LowC, 4, 'S'}},
         {{LowL, 4, 'L'}, {LowC, 3, 'L'}, {LowL, 2, 'L'}, {LowC, 1, 'L'}}},
        {LowPass, 2, 2, 50, 150, 5,
         {{LowL, 1, 'S'}, {LowC, 2, 'S'}, {LowL, 3, 'S'}, {LowC, 4, 'S'}, {LowL, 5, 'S'}},
         {{LowC, 5, 'L'}, {LowL, 4, 'L'}, {LowC, 3, 'L'}, {LowL, 2, 'L'}, {LowC, 1, 'L'}}},
        // High-pass, RL < RS.
        {HighPass, 1, 3, 600, 75, 4,
         {{HighL, 1, 'S'}, {HighC, 2, 'S'}, {HighL, 3, 'S'}, {HighC, 4, 'S'}},
         {{HighL, 4, 'L'}, {HighC, 3, 'L'}, {HighL, 2, 'L'}, {HighC, 1, 'L'}}},
        {HighPass, 1, 3, 600, 75, 3,
         {{HighL, 1, 'S'}, {HighC, 2, 'S'}, {HighL, 3, 'S'}},
         {{HighC, 3, 'L'}, {HighL, 2, 'L'}, {HighC, 1, 'L'}}},
        // High-pass, RL >= RS (equal resistors belong here).
        {HighPass, 2, 4, 50, 50, 2,
         {{HighC, 1, 'S'}, {HighL, 2, 'S'}},
         {{HighC, 2, 'L'}, {HighL, 1, 'L'}}},
        {HighPass, 2, 4, 50, 200, 1, {{HighC, 1, 'S'}}, {{HighL, 1, 'L'}}},
        // N = 1 low-pass: one capacitor and one inductor from the same value.
        {LowPass, 1, 1, 100, 50, 1, {{LowC, 1, 'S'}}, {{LowL, 1, 'L'}}},
    };
    for (const Case& c : cases) {
        DesignRecord r = recordWithPrototype(c.order);
        r.Type = c.type;
        r.resistorOrder = c.resistorOrder;
        r.RS = c.rs;
        r.RL = c.rl;
        r.Fc = 2.5e6f;
        scaleDoubly(r);
        const std::string what = "case " + std::to_string(c.expectedCase) + ", N = " + std::to_string(c.order);
        EXPECT_EQ(r.caseCode, c.expectedCase) << what;
        expectLadder(r, 1, c.first, what);
        expectLadder(r, 2, c.second, what);
    }
}

// The resistor next to protoValue[1], the ideal end next to protoValue[N];
// variant 1 for an ideal end of infinite impedance, variant 2 for zero.
TEST(ComponentScaling, SinglyTerminatedLowPassBothSides) {
    struct Case {
        int16_t side;
        int order;
        std::vector<Expected> first, second;
    };
    // For low-pass the reciprocal plays no part: the shapes are the doubly ones at level 'S'.
    const std::vector<Case> cases = {
        {Source, 4,
         {{LowL, 1, 'S'}, {LowC, 2, 'S'}, {LowL, 3, 'S'}, {LowC, 4, 'S'}},
         {{LowC, 1, 'S'}, {LowL, 2, 'S'}, {LowC, 3, 'S'}, {LowL, 4, 'S'}}},
        {Source, 3,
         {{LowC, 1, 'S'}, {LowL, 2, 'S'}, {LowC, 3, 'S'}},
         {{LowL, 1, 'S'}, {LowC, 2, 'S'}, {LowL, 3, 'S'}}},
        {Load, 4,
         {{LowC, 4, 'S'}, {LowL, 3, 'S'}, {LowC, 2, 'S'}, {LowL, 1, 'S'}},
         {{LowL, 4, 'S'}, {LowC, 3, 'S'}, {LowL, 2, 'S'}, {LowC, 1, 'S'}}},
        {Load, 1, {{LowC, 1, 'S'}}, {{LowL, 1, 'S'}}},
    };
    for (const Case& c : cases) {
        DesignRecord r = recordWithPrototype(c.order);
        r.Type = LowPass;
        r.caseCode = c.side;
        r.RS = 75;
        r.RL = 1e9f; // a leftover of an earlier design; not used
        r.Fc = 3e4f;
        scaleSingly(r);
        const std::string what = "side " + std::to_string(c.side) + ", N = " + std::to_string(c.order);
        expectLadder(r, 1, c.first, what);
        expectLadder(r, 2, c.second, what);
        EXPECT_EQ(r.caseCode, c.side) << "the side answer stays";
    }
}

// High-pass: every value is scaled from 1/g, itself rounded to 32 bits.
TEST(ComponentScaling, SinglyTerminatedHighPassScalesTheRoundedReciprocal) {
    const float R = 50, fc = 1e5f;
    for (int16_t side : {Source, Load}) {
        DesignRecord r = recordWithPrototype(3);
        r.Type = HighPass;
        r.caseCode = side;
        r.RS = R;
        r.Fc = fc;
        scaleSingly(r);
        const long double w = r.omega;
        for (int p = 1; p <= 3; ++p) {
            const int proto = side == Source ? p : 4 - p;
            const float inverse = static_cast<float>(1.0L / r.protoValue[proto]);
            const float capacitor = static_cast<float>(inverse / (w * R));
            const float inductor = static_cast<float>(static_cast<long double>(inverse) * R / w);
            // Next to the ideal end (m = 1) variant 1 has the inductor; then they alternate.
            const int m = side == Source ? 4 - p : p;
            const bool firstIsInductor = m % 2 == 1;
            EXPECT_EQ(r.ladderValue[1][p], firstIsInductor ? inductor : capacitor) << "side " << side << " p " << p;
            EXPECT_EQ(r.ladderValue[2][p], firstIsInductor ? capacitor : inductor) << "side " << side << " p " << p;
        }
    }

    // The rounding of the reciprocal is visible: find a prototype value for
    // which scaling the unrounded 1/g would store a different inductor.
    DesignRecord r = recordWithPrototype(1);
    r.Type = HighPass;
    r.caseCode = Source;
    r.RS = 1;
    r.Fc = 1;
    bool found = false;
    for (float g = 1.1f; g < 1.3f && !found; g = std::nextafter(g, 2.0f)) {
        r.protoValue[1] = g;
        scaleSingly(r);
        const long double w = r.omega;
        const float viaRounded = static_cast<float>(static_cast<long double>(static_cast<float>(1.0L / g)) / w);
        const float viaExact = static_cast<float>((1.0L / g) / w);
        if (viaRounded != viaExact) {
            found = true;
            EXPECT_EQ(r.ladderValue[1][1], viaRounded) << "g = " << g;
            EXPECT_EQ(r.elementScratch, static_cast<float>(1.0L / g));
        }
    }
    EXPECT_TRUE(found);
}

// Values are rounded once from long double: a product that float arithmetic
// would round on the way differs in the last bit for some operands.
TEST(ComponentScaling, ValuesAreRoundedOnceFromExtendedPrecision) {
    DesignRecord r = recordWithPrototype(1);
    r.Type = HighPass;
    r.resistorOrder = 2;
    r.RS = r.RL = 47;
    int differing = 0;
    for (float fc = 1000; fc < 1100; fc += 1) {
        r.Fc = fc;
        scaleDoubly(r); // case 4: variant 1 is C = 1 / (g * omega * RS)
        const float g = r.protoValue[1];
        const float once = static_cast<float>(1.0L / (static_cast<long double>(g) * r.omega * r.RS));
        const float inFloat = 1.0f / (g * r.omega * r.RS);
        EXPECT_EQ(r.ladderValue[1][1], once) << "Fc = " << fc;
        differing += once != inFloat;
    }
    EXPECT_GT(differing, 0) << "the operands chosen do not tell the two roundings apart";
}

TEST(ComponentScaling, UndefinedValuesEndTheRunInsteadOfStoringInfinity) {
    struct Case {
        float fc, resistance;
        int16_t type;
        const char* message;
    };
    const Case cases[] = {
        {0, 50, LowPass, "Division by zero"},     // omega = 0
        {1e3f, 0, LowPass, "Division by zero"},   // capacitive form over omega * 0
        {1e3f, 0, HighPass, "Division by zero"},
        {1e-30f, 1e-10f, LowPass, "Overflow"},    // 1 / (omega * R) beyond the float range
    };
    for (const Case& c : cases) {
        DesignRecord r = recordWithPrototype(2);
        r.Type = c.type;
        r.caseCode = Source;
        r.Fc = c.fc;
        r.RS = c.resistance;
        try {
            scaleSingly(r);
            ADD_FAILURE() << "no run-time error for Fc = " << c.fc << ", R = " << c.resistance;
        } catch (const RunTimeError& e) {
            EXPECT_EQ(e.message, c.message) << "Fc = " << c.fc << ", R = " << c.resistance;
        }
    }
}
