// Band designs through the program's own response engine: the loss of each
// band-pass and band-stop variant equals the loss of the low-pass design of
// the same answers at the transformed frequency, for every family.
#include <gtest/gtest.h>

#include <cmath>

#include "analysis/response.h"
#include "design/band_design.h"
#include "design/closed_form_design.h"

namespace {

using ladder::Design;
using ladder::FilterKind;

// Fc stays unset here: the low-pass design needs it and gets it in the test, while the band design
// takes its frequencies from the band.
DesignAnswers doubly(int16_t n, float am, int16_t edge, float rs, float rl) {
    DesignAnswers a;
    a.N = n;
    a.Am = am;
    a.bandwidth = edge;
    a.termination = Doubly;
    a.RS = rs;
    a.RL = rl;
    return a;
}

DesignAnswers singly(int16_t n, float am, int16_t edge, int16_t side, float resistance) {
    DesignAnswers a;
    a.N = n;
    a.Am = am;
    a.bandwidth = edge;
    a.termination = Singly;
    a.side = side;
    a.resistance = resistance;
    return a;
}

TEST(BandResponse, EngineLossIsTheLowPassLossAtTheTransformedFrequency) {
    // Order matters: the check on loadReplaced picks out the fifth row by its index, 4.
    const std::vector<DesignAnswers> families = {
        doubly(4, 0, ChebyshevRippleBw, 50, 50),
        doubly(5, 0, ChebyshevRippleBw, 50, 200),
        doubly(5, 0.5f, ChebyshevRippleBw, 50, 75),
        doubly(6, 1, Chebyshev3dBBw, 600, 50),
        doubly(4, 1, ChebyshevRippleBw, 50, 55), // the load is replaced
        singly(3, 0, ChebyshevRippleBw, Source, 50),
        singly(6, 0.5f, ChebyshevRippleBw, Load, 75),
        singly(5, 2, Chebyshev3dBBw, Source, 100),
    };
    const double fc = 1e6;
    // The third value is the geometric mean of the first two, the fourth their difference.
    const ladder::Band band{8e5, 1.3e6, std::sqrt(8e5 * 1.3e6), 5e5};
    for (size_t i = 0; i < families.size(); ++i) {
        SCOPED_TRACE("family " + std::to_string(i));
        DesignAnswers lowPassAnswers = families[i];
        lowPassAnswers.Fc = static_cast<float>(fc);
        // std::get throws if no Design came back, so a refused family fails the test.
        const Design lowPass = std::get<Design>(designClosedForm(lowPassAnswers));
        // An even-order 1 dB Chebyshev needs ends at least about 2.66 to 1 apart; 50 to 55 is too
        // close, 600 to 50 is not.
        EXPECT_EQ(lowPass.loadReplaced.has_value(), i == 4);
        for (FilterKind filter : {FilterKind::BandPass, FilterKind::BandStop}) {
            const Design d = std::get<Design>(designBand(families[i], filter, band));
            for (size_t v = 0; v < 2; ++v) {
                SCOPED_TRACE((filter == FilterKind::BandPass ? "band-pass variant " : "band-stop variant ") +
                             std::to_string(v + 1));
                double worst = 0;
                for (int k = 0; k <= 500; ++k) {
                    // Log-spaced from f0/20 to 20 f0. The factor 1 + 1e-7 keeps k = 250 off f0
                    // itself, where x would be 0 and 1/x infinite.
                    const double f = band.f0 * std::pow(400.0, k / 500.0 - 0.5) * (1 + 1e-7);
                    // Both band edges give x = 1, the low-pass edge fc: at 1.3 MHz, (1.3e6 - 8e5)
                    // / 5e5 = 1. Below f0 the difference is negative, hence fabs.
                    const double x = std::fabs((f / band.f0 - band.f0 / f) * band.f0 / band.bw);
                    const double expected =
                        analysis::ladderLossDb(lowPass.variants[v], (filter == FilterKind::BandPass ? x : 1 / x) * fc);
                    // Near f0 a band-stop has 1/x of about 2.4 million, so even order 3 expects
                    // over 300 dB.
                    if (expected > 300) continue; // a zero, in double arithmetic
                    worst = std::max(worst, std::fabs(analysis::ladderLossDb(d.variants[v], f) - expected));
                }
                EXPECT_LT(worst, 1e-4);
            }
        }
    }
}

} // namespace
