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

namespace {

using L = long double;

float f(L v) { return static_cast<float>(v); }

// The helpers, each its one formula from a float argument, unrounded.
L sinhOf(float a) { return (std::exp(L{a}) - std::exp(-L{a})) / 2; }
L coshOf(float a) { return (std::exp(L{a}) + std::exp(-L{a})) / 2; }
L cothOf(float a) { return 2 / (std::exp(2 * L{a}) + -1) + 1; }
L asinhOf(float a) { return std::log(std::sqrt(L{a} * L{a} + 1) + L{a}); }
L acoshOf(float a) { return std::log(std::sqrt(L{a} * L{a} - 1) + L{a}); }

struct Design {
    int16_t termination, type, N;
    float Am;
    int16_t bandwidth; // the "Specify" answer of a Chebyshev design
    float RS, RL;      // singly terminated: RS is the one resistor
    int16_t side;      // singly terminated: Source or Load
    float Fc;
};

// The fields the reference computes; -1 marks a real it does not reach.
struct Expected {
    float resistanceRatio = -1, mismatchFactor = -1, insertionLoss = -1, RL = -1;
    int16_t resistorOrder = -1, orderParity = -1, caseCode = -1;
    float powerRatio = -1, epsilon = -1, rippleAsinh = -1, paramX = -1, paramY = -1;
    float limitCoth = -1, lossAsinh = -1, denominator = -1, trigValue = -1, angle = -1;
    float bandwidthTerm = -1, bandwidthAcosh = -1, bandwidthScale = -1, omega = -1;
    std::array<float, 13> sineTerm{}, protoValue{};
    std::array<std::array<float, 13>, 3> ladderValue{};
};

Expected reference(const Design& d, float pi, float db) {
    Expected e;
    const int n = d.N;
    float RL = d.RL;
    float ratio = 0, mismatch = 0, loss = 0;
    int16_t order = 0;
    if (d.termination == Doubly) {
        ratio = f(L{RL} / L{d.RS});
        const float sum = f(L{ratio} + 1);
        mismatch = f((4 / (L{sum} * L{sum})) * L{ratio});
        if (mismatch > 1) mismatch = 1; // 4R / (1 + R)^2 cannot exceed 1
        loss = f((-L{db}) * std::log(L{mismatch}));
        if (ratio < 1) {
            order = 1;
            ratio = f(1 / L{ratio});
        } else {
            order = 2;
        }
    }

    e.orderParity = static_cast<int16_t>(std::lrint(L(n) - 2 * std::floor(L(n) / 2)));
    const int16_t twiceN = static_cast<int16_t>(2 * n);
    for (int k = 1; k <= n; ++k) {
        const int16_t odd = static_cast<int16_t>(2 * k - 1);
        e.sineTerm[k] = f(std::sin((L(odd) / L(twiceN)) * L{pi}));
    }
    const auto& s = e.sineTerm;

    float x = 1, pr = 0, eps = 0, ra = 0;
    const int16_t kind = d.Am <= 0 ? int16_t{0} : d.bandwidth;
    if (d.Am > 0) {
        pr = f(std::exp(L{d.Am} / L{db}));
        eps = f(std::sqrt(L{pr} - 1));
        ra = f(asinhOf(f(1 / L{eps})));
        x = f(sinhOf(f(L{ra} / n)));
        e.powerRatio = pr;
        e.epsilon = eps;
        e.rippleAsinh = ra;
    }
    e.paramX = x;

    auto& g = e.protoValue;
    if (d.termination == Doubly) {
        float y = 0;
        if (d.Am <= 0) {
            y = f(std::pow(1 - L{mismatch}, 1 / L(twiceN)));
        } else {
            if (e.orderParity == 0) {
                mismatch = f(L{mismatch} * L{pr});
                if (mismatch > 1) {
                    mismatch = 1;
                    loss = d.Am;
                    e.limitCoth = f(cothOf(f(L{ra} / 2)));
                    ratio = f(L{e.limitCoth} * L{e.limitCoth});
                    RL = order == 1 ? f(L{d.RS} / L{ratio}) : f(L{d.RS} * L{ratio});
                }
            }
            e.lossAsinh = f(asinhOf(f(std::sqrt(1 - L{mismatch}) / L{eps})));
            y = f(sinhOf(f(L{e.lossAsinh} / n)));
        }
        e.paramY = y;
        g[1] = f((2 / (L{x} - L{y})) * L{s[1]});
        for (int k = 2; k <= n; ++k) {
            e.angle = f((L(k - 1) / L(n)) * L{pi});
            e.denominator = f(L{x} * L{x} + (L{y} * L{y} - std::cos(L{e.angle}) * 2 * L{x} * L{y}));
            if (kind != 0) {
                e.trigValue = f(std::sin(L{e.angle}));
                e.denominator = f(L{e.trigValue} * L{e.trigValue} + L{e.denominator});
            }
            g[k] = f((L{s[k - 1]} * L{s[k]}) / (L{g[k - 1]} * L{e.denominator}) * 4);
        }
        e.resistanceRatio = ratio;
        e.mismatchFactor = mismatch;
        e.insertionLoss = loss;
        e.resistorOrder = order;
        e.RL = RL;
    } else {
        g[1] = f(L{s[1]} / L{x});
        for (int k = 2; k <= n; ++k) {
            e.angle = f((L(k - 1) / L(twiceN)) * L{pi});
            e.trigValue = f(std::cos(L{e.angle}));
            e.denominator = f(L{e.trigValue} * L{e.trigValue});
            if (d.Am > 0) {
                e.trigValue = f(std::sin(L{e.angle}));
                e.denominator = f((L{x} * L{x} + L{e.trigValue} * L{e.trigValue}) * L{e.denominator});
            }
            g[k] = f((L{s[k]} * L{s[k - 1]}) / (L{g[k - 1]} * L{e.denominator}));
        }
    }

    if (kind >= 2) {
        e.bandwidthTerm = 2;
        if (e.orderParity == 0) e.bandwidthTerm = f(L{e.bandwidthTerm} * L{pr});
        e.bandwidthAcosh = f(acoshOf(f(std::sqrt(L{e.bandwidthTerm} - 1) / L{eps})));
        e.bandwidthScale = f(coshOf(f(L{e.bandwidthAcosh} / n)));
        for (int k = 1; k <= n; ++k) g[k] = f(L{g[k]} * L{e.bandwidthScale});
    }

    const float w = f((2 * L{pi}) * L{d.Fc});
    e.omega = w;
    auto& lv = e.ladderValue;
    if (d.termination == Doubly) {
        e.caseCode = static_cast<int16_t>(2 * d.type + order - 2);
        const float RS = d.RS;
        for (int k = 1; k <= n; ++k) {
            const bool odd = k % 2 == 1;
            const int p = n - k + 1;
            // Low-pass: the two shapes; high-pass: 1 / (g w R) and R / (g w).
            const L gk = g[k];
            const float c1 = f(gk / (L{w} * RS)), l1 = f(gk * RS / w);
            const float c2 = f(gk / (L{w} * RL)), l2 = f(gk * RL / w);
            const float hc1 = f(1 / (gk * w * RS)), hl1 = f(RS / (gk * w));
            const float hc2 = f(1 / (gk * w * RL)), hl2 = f(RL / (gk * w));
            switch (e.caseCode) {
            case 1: lv[1][k] = odd ? c1 : l1; lv[2][p] = odd ? l2 : c2; break;
            case 2: lv[1][k] = odd ? l1 : c1; lv[2][p] = odd ? c2 : l2; break;
            case 3: lv[1][k] = odd ? hl1 : hc1; lv[2][p] = odd ? hc2 : hl2; break;
            case 4: lv[1][k] = odd ? hc1 : hl1; lv[2][p] = odd ? hl2 : hc2; break;
            }
        }
    } else {
        const L R = d.RS;
        int v = d.type;
        for (int m = 1; m <= n; ++m) {
            const int j = n - m + 1;
            float el = g[j];
            if (d.type == HighPass) el = f(1 / L{el});
            const int p = d.side == Source ? j : m;
            lv[v][p] = f(L{el} / (L{w} * R));
            v = 3 - v;
            lv[v][p] = f(L{el} * R / L{w});
        }
    }
    return e;
}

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
