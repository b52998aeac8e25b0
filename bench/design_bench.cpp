// Benchmarks of one complete design in-process: the whole dialogue of one
// design (questions, synthesis, scaling, the prototype block and both
// variant listings on a virtual screen, all three blocks printed into
// memory), and the design steps alone without questions or output.
#include <benchmark/benchmark.h>

#include <string>
#include <string_view>

#include "console/console.h"
#include "console/printer_device.h"
#include "console/virtual_screen.h"
#include "design_steps.h"
#include "dialogue/design_loop.h"
#include "dialogue/design_record.h"

namespace {

// One design's answers, then Type 0; every block is printed (empty answers).
void runScript(benchmark::State& state, std::string_view script) {
    DesignRecord record;
    fillDesignRecord(record);
    for (auto _ : state) {
        VirtualScreen screen;
        MemoryPrinter printer;
        Console console{screen, printer};
        screen.type(script);
        record.printerReady = 0;
        runDesignLoop(record, console);
        benchmark::DoNotOptimize(printer.bytes().data());
        benchmark::DoNotOptimize(screen.column());
    }
    state.SetItemsProcessed(state.iterations());
}

void BM_DoublyChebyshevDesign(benchmark::State& state) {
    runScript(state, "1,5,0.5\r1\r50,100\r1\r\r1E6\r\r\r0,0,0\r");
}
BENCHMARK(BM_DoublyChebyshevDesign);

void BM_DoublyChebyshev12ThreeDbDesign(benchmark::State& state) {
    runScript(state, "2,12,0.25\r1\r50,75\r2\r\r2.5E5\r\r\r0,0,0\r");
}
BENCHMARK(BM_DoublyChebyshev12ThreeDbDesign);

void BM_SinglyButterworthDesign(benchmark::State& state) {
    runScript(state, "1,7,0\r2\r\r2\r1E4,600\r\r\r0,0,0\r");
}
BENCHMARK(BM_SinglyButterworthDesign);

// The design steps of a doubly terminated Chebyshev design of order 5,
// without questions and without output.
void BM_DesignStepsOnly(benchmark::State& state) {
    steps::Bench bench;
    const steps::Answers design{5, 0.5f, ChebyshevRippleBw, Doubly, 50, 100, LowPass, 1e6f};
    for (auto _ : state) {
        bench.runAndScale(design);
        benchmark::DoNotOptimize(bench.record.ladderValue);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_DesignStepsOnly);

} // namespace

BENCHMARK_MAIN();
