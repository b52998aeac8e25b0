// Benchmarks of the design service's front door: a line's options read
// into a typed request (the text part of every command-line or batch
// design), and the same design made from a request filled in code, with no
// text at all.
#include <benchmark/benchmark.h>

#include "cli/design_options.h"
#include "cli/request_reader.h"
#include "design/design_service.h"

namespace {

DesignOptions pipeBenchOptions() {
    DesignOptions o;
    o.order = "5";
    o.ripple = "0.5";
    o.rs = "50";
    o.rl = "100";
    o.fc = "1E6";
    return o;
}

void BM_ReadDesignRequest(benchmark::State& state) {
    const DesignOptions options = pipeBenchOptions();
    for (auto _ : state) {
        DesignRequest request = readDesignRequest(options);
        benchmark::DoNotOptimize(&request);
    }
}
BENCHMARK(BM_ReadDesignRequest);

// Argument: 0 the options read first, 1 the request filled in code.
void BM_DesignForRequest(benchmark::State& state) {
    const DesignOptions options = pipeBenchOptions();
    DesignRequest typed;
    typed.order = 5;
    typed.rippleDb = 0.5f;
    typed.rs = 50.0f;
    typed.rl = 100.0f;
    typed.fc = 1e6f;
    const bool fromText = state.range(0) == 0;
    for (auto _ : state) {
        DesignOutcome outcome =
            designFor(fromText ? readDesignRequest(options) : typed, ladder::Listing::LeftOut);
        benchmark::DoNotOptimize(&outcome);
    }
}
BENCHMARK(BM_DesignForRequest)->ArgName("typed")->Arg(0)->Arg(1);

} // namespace
