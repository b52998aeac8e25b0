// The synthesis engine's cost: a whole Bessel or elliptic prototype
// (response, Feldtkeller, roots, extraction, both variants) in 50-digit
// arithmetic, at the highest order.
#include <benchmark/benchmark.h>

#include "synthesis/ladder_synthesis.h"

namespace {

void synthesize(benchmark::State& state, const synthesis::ResponseRequest& request,
                const synthesis::Terminations& ends) {
    for (auto _ : state) benchmark::DoNotOptimize(synthesis::synthesizePrototype(request, ends));
}

void BM_BesselTwelveUnequal(benchmark::State& state) {
    synthesize(state, {synthesis::Response::Bessel, 12, 0, synthesis::Edge::Ripple, {}, {}}, {true, 2, true});
}
BENCHMARK(BM_BesselTwelveUnequal)->Unit(benchmark::kMillisecond);

void BM_EllipticElevenEqual(benchmark::State& state) {
    synthesize(state, {synthesis::Response::Elliptic, 11, 0.1, synthesis::Edge::Ripple, 1.2, {}}, {true, 1, true});
}
BENCHMARK(BM_EllipticElevenEqual)->Unit(benchmark::kMillisecond);

void BM_EllipticTwelveEqual(benchmark::State& state) {
    synthesize(state, {synthesis::Response::Elliptic, 12, 0.1, synthesis::Edge::Ripple, 1.2, {}}, {true, 1, true});
}
BENCHMARK(BM_EllipticTwelveEqual)->Unit(benchmark::kMillisecond);

} // namespace
