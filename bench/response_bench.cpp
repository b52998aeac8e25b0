// Benchmarks of the response engine: a 12th-order ladder at 201 log-spaced
// frequencies, the whole response (S-parameters and group delay) and the
// loss alone, lossless and lossy; and the key figures of one variant.
#include <benchmark/benchmark.h>

#include "analysis/response.h"
#include "analysis/sweep.h"
#include "cli/closed_form_design.h"

namespace {

ladder::Ladder twelfthOrder() {
    DesignAnswers a;
    a.N = 12;
    a.Am = 0.25f;
    a.termination = Doubly;
    a.RS = 50;
    a.RL = 75;
    a.Fc = 1e6f;
    return std::get<ladder::Design>(designClosedForm(a)).variants.front();
}

const std::vector<double> kSweep = analysis::sweepFrequencies(1e5, 1e7, 201, false);

void BM_Response12thOrder201Points(benchmark::State& state) {
    const ladder::Ladder l = twelfthOrder();
    const analysis::PartLosses q{static_cast<double>(state.range(0)), static_cast<double>(state.range(0))};
    for (auto _ : state) benchmark::DoNotOptimize(analysis::ladderResponse(l, kSweep, q).data());
    // Element-frequency steps.
    state.SetItemsProcessed(state.iterations() * 12 * static_cast<int64_t>(kSweep.size()));
}
BENCHMARK(BM_Response12thOrder201Points)->Arg(0)->Arg(50);

void BM_Loss12thOrder201Points(benchmark::State& state) {
    const ladder::Ladder l = twelfthOrder();
    for (auto _ : state)
        for (double f : kSweep) benchmark::DoNotOptimize(analysis::ladderLossDb(l, f));
    state.SetItemsProcessed(state.iterations() * 12 * static_cast<int64_t>(kSweep.size()));
}
BENCHMARK(BM_Loss12thOrder201Points);

void BM_KeyFigures12thOrder(benchmark::State& state) {
    const ladder::Ladder l = twelfthOrder();
    const analysis::FigureRequest request{ladder::FilterKind::LowPass, 1e6, 0, 2e6};
    for (auto _ : state) benchmark::DoNotOptimize(analysis::keyFigures(l, request).f3dbHz);
}
BENCHMARK(BM_KeyFigures12thOrder);

} // namespace
