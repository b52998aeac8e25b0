// Benchmarks of the coupled-resonator band-pass: a plain design with its
// approximation figures, and the refinement at a narrow and a wide band
// (the wide one widens step by step from 2 %).
#include <benchmark/benchmark.h>

#include <string>

#include "cli/design_command.h"

namespace {

DesignOptions coupledOptions(const std::string& bw, bool refine) {
    DesignOptions o;
    o.filter = "bandpass";
    o.order = "5";
    o.ripple = "0.1";
    o.rs = "50";
    o.rl = "50";
    o.f0 = "100M";
    o.bw = bw;
    o.topology = "top-c";
    o.refine = refine;
    return o;
}

void BM_CoupledDesign(benchmark::State& state) {
    const DesignOptions o = coupledOptions("5M", false);
    for (auto _ : state) {
        DesignOutcome outcome = designFromOptions(o, ladder::Listing::LeftOut);
        benchmark::DoNotOptimize(outcome.design->approximations.data());
    }
}
BENCHMARK(BM_CoupledDesign)->Unit(benchmark::kMillisecond);

void BM_CoupledRefine(benchmark::State& state) {
    const DesignOptions o = coupledOptions(state.range(0) == 1 ? "1M" : "20M", true);
    for (auto _ : state) {
        DesignOutcome outcome = designFromOptions(o, ladder::Listing::LeftOut);
        benchmark::DoNotOptimize(outcome.design->variants.data());
    }
}
BENCHMARK(BM_CoupledRefine)->ArgName("bw_percent")->Arg(1)->Arg(20)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace
