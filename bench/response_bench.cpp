// Benchmarks of the response engine: a 12th-order ladder at 201 log-spaced
// frequencies, the whole response (S-parameters and group delay), the loss
// alone and the power ratios of the search probe, lossless and lossy; and
// the key figures of one variant: low-pass of order 5 and 12, lossless and
// with Q = 50 parts, and a band-pass of order 6; the response table of an
// order-12 design at 100,000 frequencies.
#include <benchmark/benchmark.h>

#include "analysis/response.h"
#include "analysis/sweep.h"
#include "design/band_design.h"
#include "design/closed_form_design.h"
#include "export/response_writer.h"

namespace {

ladder::Ladder chebyshevLowPass(int16_t order) {
    DesignAnswers a;
    a.N = order;
    a.Am = 0.25f;
    a.termination = Doubly;
    a.RS = 50;
    a.RL = 75;
    a.Fc = 1e6f;
    return std::get<ladder::Design>(designClosedForm(a)).variants.front();
}

ladder::Ladder twelfthOrder() { return chebyshevLowPass(12); }

// Order 6, 0.25 dB ripple, 9 to 11 MHz between 50 ohm ends: 12 parts in 6 resonator arms.
ladder::Ladder chebyshevBandPass() {
    DesignAnswers a;
    a.N = 6;
    a.Am = 0.25f;
    a.termination = Doubly;
    a.RS = 50;
    a.RL = 50;
    ladder::Band band{9e6, 11e6, std::sqrt(99e12), 2e6};
    return std::get<ladder::Design>(designBand(a, ladder::FilterKind::BandPass, band)).variants.front();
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

// The search probe: |S21|^2 and |S11|^2, lossless (real arithmetic) and with Q = 50.
void BM_Probe12thOrder201Points(benchmark::State& state) {
    const ladder::Ladder l = twelfthOrder();
    const analysis::PartLosses q{static_cast<double>(state.range(0)), static_cast<double>(state.range(0))};
    const analysis::ResponseProbe probe(l, q);
    for (auto _ : state)
        for (double f : kSweep) benchmark::DoNotOptimize(probe.at(f));
    state.SetItemsProcessed(state.iterations() * 12 * static_cast<int64_t>(kSweep.size()));
}
BENCHMARK(BM_Probe12thOrder201Points)->Arg(0)->Arg(50);

// Key figures of one low-pass variant; arguments: the order and Q (0: lossless).
void BM_KeyFiguresLowPass(benchmark::State& state) {
    const ladder::Ladder l = chebyshevLowPass(static_cast<int16_t>(state.range(0)));
    const analysis::FigureRequest request{ladder::FilterKind::LowPass, 1e6, 0, 2e6};
    const analysis::PartLosses q{static_cast<double>(state.range(1)), static_cast<double>(state.range(1))};
    for (auto _ : state) benchmark::DoNotOptimize(analysis::keyFigures(l, request, q).f3dbHz);
}
BENCHMARK(BM_KeyFiguresLowPass)->Args({5, 0})->Args({5, 50})->Args({12, 0})->Args({12, 50});

void BM_KeyFiguresBandPassOrder6(benchmark::State& state) {
    const ladder::Ladder l = chebyshevBandPass();
    const analysis::FigureRequest request{ladder::FilterKind::BandPass, std::sqrt(99e12), 2e6, 13e6};
    const analysis::PartLosses q{static_cast<double>(state.range(0)), static_cast<double>(state.range(0))};
    for (auto _ : state) benchmark::DoNotOptimize(analysis::keyFigures(l, request, q).f3dbHz);
}
BENCHMARK(BM_KeyFiguresBandPassOrder6)->Arg(0)->Arg(50);

// The response table of both variants of a Chebyshev N = 12 low-pass (0.1 dB,
// 50 ohm ends) at 100,000 log-spaced frequencies, the text included.
void BM_ResponseTable12thOrder100kPoints(benchmark::State& state) {
    DesignAnswers a;
    a.N = 12;
    a.Am = 0.1f;
    a.termination = Doubly;
    a.RS = 50;
    a.RL = 50;
    a.Fc = 1e6f;
    const ladder::Design d = std::get<ladder::Design>(designClosedForm(a));
    exports::SweepRequest r;
    r.frequencies = analysis::sweepFrequencies(1e5, 1e7, 100000, false);
    r.figures.filter = ladder::FilterKind::LowPass;
    r.figures.fcHz = 1e6;
    for (auto _ : state) benchmark::DoNotOptimize(exports::responseTable(d, r).size());
    state.SetItemsProcessed(state.iterations() * 100000);
}
BENCHMARK(BM_ResponseTable12thOrder100kPoints)->Unit(benchmark::kMillisecond);

} // namespace
