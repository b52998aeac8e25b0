// Benchmarks of buildable filters: the re-tuning search of an order-12
// ladder (4,096 combinations) and 100,000 Monte Carlo trials of an order-7
// ladder on 1 to 8 threads.
#include <benchmark/benchmark.h>

#include <memory>

#include "analysis/retune.h"
#include "analysis/tolerance.h"
#include "analysis/trial_figures.h"
#include "design/closed_form_design.h"

namespace {

// Just the order, ripple and corner are set; every other answer keeps its default. std::get throws
// if the design call gives back its other alternative, so a refused order ends the run instead of
// timing an empty ladder.
ladder::Design chebyshevLowPass(int16_t order) {
    DesignAnswers a;
    a.N = order;
    a.Am = 0.1f;
    a.Fc = 1e6f;
    return std::get<ladder::Design>(designClosedForm(a));
}

// Filter kind and corner come from the design's own summary, so the figures are taken at the
// frequency the ladder was made for.
analysis::FigureRequest requestOf(const ladder::Design& d) {
    analysis::FigureRequest r;
    r.filter = d.summary.filter;
    r.fcHz = d.summary.fc;
    return r;
}

void BM_RetuneOrder12(benchmark::State& state) {
    const ladder::Design d = chebyshevLowPass(12);
    const analysis::FigureRequest r = requestOf(d);
    for (auto _ : state) {
        const analysis::RetuneResult result =
            analysis::retuneLadder(d.variants[0], {analysis::Series::E24, analysis::Series::E24}, r);
        benchmark::DoNotOptimize(result.measure);
    }
    // 4096 is 2^12, two candidates for each of the 12 parts; it must change with the order above
    // for the rate to stay combinations per second.
    state.SetItemsProcessed(state.iterations() * 4096);
}
BENCHMARK(BM_RetuneOrder12)->Unit(benchmark::kMillisecond);

void BM_MonteCarlo100kOrder7(benchmark::State& state) {
    const ladder::Design d = chebyshevLowPass(7);
    const analysis::FigureRequest r = requestOf(d);
    analysis::MonteCarloRequest mc;
    mc.tolerances = {0.02, 0.02};
    mc.trials = 100000;
    mc.threads = static_cast<unsigned>(state.range(0));
    // Must equal the number of slots the evaluator below writes, f[0] to f[3].
    mc.figureCount = 4;
    // As the design command runs it: a meter per thread over samples made once.
    const analysis::TrialSamples samples(r);
    // The samples are captured by reference and have to outlive the run. Copies of the returned
    // function share one meter through the shared_ptr.
    mc.evaluatorFor = [&samples](const ladder::Ladder& trial) -> analysis::MonteCarloRequest::TrialFunction {
        auto meter = std::make_shared<analysis::TrialMeter>(samples, trial);
        return [meter](double* f) {
            const analysis::KeyFigures k = meter->measure();
            f[0] = k.lossAtFcDb, f[1] = k.f3dbHz, f[2] = k.rippleDb, f[3] = k.minReturnLossDb;
        };
    };
    // Index 2 is the ripple slot filled above: a trial at 0.12 dB passes, one at 0.16 dB fails.
    mc.meets = [](const double* f) { return f[2] <= 0.15; };
    for (auto _ : state) {
        const analysis::MonteCarloResult result = analysis::runMonteCarlo(d.variants[0], mc);
        benchmark::DoNotOptimize(result.yield->share);
    }
    state.SetItemsProcessed(state.iterations() * 100000);
}
// Wall-clock time, because the default CPU time covers the main thread alone and would leave out
// work done on other threads.
BENCHMARK(BM_MonteCarlo100kOrder7)->Arg(1)->Arg(2)->Arg(4)->Arg(8)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
