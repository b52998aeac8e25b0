// The literal computation of whole designs that the design steps are
// checked against: every formula written out in long double, every stored
// value rounded to a float once, in the order the steps take them. Shared
// by the reference test and the benchmark that sets the pipe beside it.
#pragma once

#include <array>
#include <cmath>
#include <cstdint>

#include "record/design_record.h"

namespace literal {

using L = long double;

// Stored values and several inner arguments pass through here, one rounding each. Merging two
// calls into one, or splitting one into two, can change the last bit.
inline float f(L v) { return static_cast<float>(v); }

// The helpers, each its one formula from a float argument, unrounded.
inline L sinhOf(float a) { return (std::exp(L{a}) - std::exp(-L{a})) / 2; }
inline L coshOf(float a) { return (std::exp(L{a}) + std::exp(-L{a})) / 2; }
// Needs a nonzero argument, as zero divides by zero. Where exp(2a) is 3, the result is 2 / 2 + 1 =
// 2.
inline L cothOf(float a) { return 2 / (std::exp(2 * L{a}) + -1) + 1; }
inline L asinhOf(float a) { return std::log(std::sqrt(L{a} * L{a} + 1) + L{a}); }
// Defined from 1 upward; a smaller argument puts a negative number under the root or the logarithm
// and gives NaN.
inline L acoshOf(float a) { return std::log(std::sqrt(L{a} * L{a} - 1) + L{a}); }

// The test fills this by position, so reordering the fields changes what its table means.
struct Design {
    int16_t termination, type, N;
    // Zero or less selects the Butterworth branches; above zero it is the Chebyshev ripple.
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
    // Indexed from 1 with slot 0 unused, so N may be at most 12. Slots not reached stay 0, not -1.
    std::array<float, 13> sineTerm{}, protoValue{};
    std::array<std::array<float, 13>, 3> ladderValue{};
};

// pi and db come from the record under test, so both computations start from the same float
// constants.
inline Expected reference(const Design& d, float pi, float db) {
    Expected e;
    const int n = d.N;
    float RL = d.RL;
    float ratio = 0, mismatch = 0, loss = 0;
    int16_t order = 0;
    if (d.termination == Doubly) {
        ratio = f(L{RL} / L{d.RS});
        const float sum = f(L{ratio} + 1);
        // For 50 and 100 ohms the ratio is 2, the sum 3 and the factor 4 / 9 * 2 = 0.889.
        mismatch = f((4 / (L{sum} * L{sum})) * L{ratio});
        if (mismatch > 1) mismatch = 1; // 4R / (1 + R)^2 cannot exceed 1
        loss = f((-L{db}) * std::log(L{mismatch}));
        // From here the ratio is at least 1 and order remembers the direction: 100 into 50 ohms
        // gives order 1 and ratio 2. Equal resistors take order 2.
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
        // For N = 3 the angles are 30, 90 and 150 degrees, giving 0.5, 1 and 0.5.
        e.sineTerm[k] = f(std::sin((L(odd) / L(twiceN)) * L{pi}));
    }
    const auto& s = e.sineTerm;

    float x = 1, pr = 0, eps = 0, ra = 0;
    // A Butterworth design drops its bandwidth answer, so the 3 dB conversion below is skipped.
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
                // An even Chebyshev order cannot realize this resistor pair, so the load is
                // replaced. With db at 10 / ln 10, ripple 0.5 and 50 ohms at both ends, the ratio
                // becomes about 1.984 and RL about 99.2. Only the local RL changes, and the ladder
                // scaling below must use it.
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
        // Each value divides by the rounded one before it, so the order is fixed. Butterworth, N =
        // 3, equal resistors: x = 1 and y = 0 give 1, 2, 1. The scalars in e keep the last pass,
        // and for N = 1 stay -1.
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
        // Butterworth with N = 3 gives 0.5, then 0.5 / (0.5 * 0.75) = 1.333, then 0.5 / (1.333 *
        // 0.25) = 1.5.
        for (int k = 2; k <= n; ++k) {
            e.angle = f((L(k - 1) / L(twiceN)) * L{pi});
            e.trigValue = f(std::cos(L{e.angle}));
            e.denominator = f(L{e.trigValue} * L{e.trigValue});
            if (d.Am > 0) {
                // Overwrites the cosine, which already sits squared in the denominator; a
                // Chebyshev design therefore ends with the sine in trigValue.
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
        // Scaling waits until the recurrence is done, because that divides by the unscaled
        // neighbour.
        for (int k = 1; k <= n; ++k) g[k] = f(L{g[k]} * L{e.bandwidthScale});
    }

    const float w = f((2 * L{pi}) * L{d.Fc});
    e.omega = w;
    auto& lv = e.ladderValue;
    if (d.termination == Doubly) {
        // Type 2 with order 1 gives 4 + 1 - 2 = 3.
        e.caseCode = static_cast<int16_t>(2 * d.type + order - 2);
        const float RS = d.RS;
        for (int k = 1; k <= n; ++k) {
            const bool odd = k % 2 == 1;
            // The second variant is stored mirrored: k = 1 lands at position N. It scales by RL,
            // the first by RS.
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
        // Both variants are filled in one pass, and v flips once per pass, so capacitors and
        // inductors alternate along each. Starting from 1 with N = 2, variant 1 gets a capacitor
        // then an inductor, variant 2 the reverse.
        int v = d.type;
        for (int m = 1; m <= n; ++m) {
            const int j = n - m + 1;
            float el = g[j];
            // The reciprocal is rounded before scaling, unlike the doubly terminated high-pass
            // formulas, which divide in one expression.
            if (d.type == HighPass) el = f(1 / L{el});
            // The prototype is walked from its last value down; a resistor at the source keeps the
            // prototype's positions, one at the load mirrors them.
            const int p = d.side == Source ? j : m;
            lv[v][p] = f(L{el} / (L{w} * R));
            v = 3 - v;
            lv[v][p] = f(L{el} * R / L{w});
        }
    }
    return e;
}

} // namespace literal
