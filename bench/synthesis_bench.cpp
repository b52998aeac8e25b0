// The synthesis engine's cost: a whole Bessel or elliptic prototype
// (response, Feldtkeller, roots, extraction, both variants) at the highest
// orders, in the fast arithmetics the program uses and in the 100-digit
// reference alone, side by side.
#include <benchmark/benchmark.h>

#include "synthesis/ladder_synthesis.h"

namespace {

using synthesis::Digits;

// Body shared by all the captures below. Request and ends stay fixed during a run, so every
// iteration repeats the same synthesis from the start.
void synthesize(benchmark::State& state, const synthesis::ResponseRequest& request,
                const synthesis::Terminations& ends, Digits digits) {
    for (auto _ : state) benchmark::DoNotOptimize(synthesis::synthesizePrototype(request, ends, digits));
    // The label comes from the arithmetic the result reports, not from the one requested: a Fast
    // run whose result reports Wide is shown as "100 digits". Whatever is neither Wide nor
    // QuadDouble is labelled double-double. These extra syntheses run after the loop has ended, so
    // they add nothing to the measured time.
    state.SetLabel(synthesis::synthesizePrototype(request, ends, digits).arithmetic == Digits::Wide
                       ? "100 digits"
                       : (synthesis::synthesizePrototype(request, ends, digits).arithmetic == Digits::QuadDouble ? "quad-double" : "double-double"));
}

// The requests sit at namespace scope because BENCHMARK_CAPTURE wraps its arguments in a lambda
// that captures nothing; a local variable could not be named there. The ripple place is 0 here,
// against 0.1 in the elliptic requests.
const synthesis::ResponseRequest kBessel{synthesis::Response::Bessel, 12, 0, synthesis::Edge::Ripple, {}, {}};
const synthesis::ResponseRequest kEllipticEleven{synthesis::Response::Elliptic, 11, 0.1, synthesis::Edge::Ripple, 1.2, {}};
// Same as the order-11 request but for the order, so an odd and an even elliptic case can be
// compared.
const synthesis::ResponseRequest kEllipticTwelve{synthesis::Response::Elliptic, 12, 0.1, synthesis::Edge::Ripple, 1.2, {}};
// An element of this one lies near a point halfway between two doubles.
const synthesis::ResponseRequest kEllipticTwelveNearHalfway{synthesis::Response::Elliptic, 12, 0.1, synthesis::Edge::Ripple, 1.37, {}};
const synthesis::ResponseRequest kEllipticSixteen{synthesis::Response::Elliptic, 16, 0.1, synthesis::Edge::Ripple, 1.2, {}};
const synthesis::ResponseRequest kEllipticTwenty{synthesis::Response::Elliptic, 20, 0.1, synthesis::Edge::Ripple, 1.2, {}};

// The braces build the Terminations anew when the benchmark runs, and the temporary lives until
// synthesize returns. Their commas split the macro's arguments, which its variadic tail joins
// again. The middle number is 2 in the Unequal cases and 1 in the Equal ones.
BENCHMARK_CAPTURE(synthesize, BesselTwelveUnequal_fast, kBessel, {true, 2, true}, Digits::Fast)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(synthesize, BesselTwelveEqual_fast, kBessel, {true, 1, true}, Digits::Fast)->Unit(benchmark::kMicrosecond);
// Differs from BesselTwelveUnequal_fast in the digits alone, so the ratio of the two times is the
// price of the 100-digit arithmetic. Keep request and ends identical within such a pair.
BENCHMARK_CAPTURE(synthesize, BesselTwelveUnequal_wide, kBessel, {true, 2, true}, Digits::Wide)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(synthesize, EllipticElevenEqual_fast, kEllipticEleven, {true, 1, true}, Digits::Fast)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(synthesize, EllipticElevenEqual_wide, kEllipticEleven, {true, 1, true}, Digits::Wide)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(synthesize, EllipticTwelveEqual_fast, kEllipticTwelve, {true, 1, true}, Digits::Fast)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(synthesize, EllipticTwelveEqual_wide, kEllipticTwelve, {true, 1, true}, Digits::Wide)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(synthesize, EllipticTwelveUnequal_fast, kEllipticTwelve, {true, 2, true}, Digits::Fast)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(synthesize, EllipticTwelveUnequal_wide, kEllipticTwelve, {true, 2, true}, Digits::Wide)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(synthesize, EllipticTwelveNearHalfway_fast, kEllipticTwelveNearHalfway, {true, 1.5, true}, Digits::Fast)->Unit(benchmark::kMicrosecond);
// Order 16 is timed in Fast alone, a step between orders 12 and 20.
BENCHMARK_CAPTURE(synthesize, EllipticSixteenEqual_fast, kEllipticSixteen, {true, 1, true}, Digits::Fast)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(synthesize, EllipticTwentyEqual_fast, kEllipticTwenty, {true, 1, true}, Digits::Fast)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(synthesize, EllipticTwentyUnequal_fast, kEllipticTwenty, {true, 2, true}, Digits::Fast)->Unit(benchmark::kMicrosecond);
// Pairs with EllipticTwentyEqual_fast, not with the unequal case just above.
BENCHMARK_CAPTURE(synthesize, EllipticTwentyEqual_wide, kEllipticTwenty, {true, 1, true}, Digits::Wide)->Unit(benchmark::kMicrosecond);

} // namespace
