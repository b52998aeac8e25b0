// Benchmarks of one complete design in-process: the whole dialogue of one
// design (questions, synthesis, scaling, the prototype block and both
// variant listings on a virtual screen, all three blocks printed into
// memory), the design steps alone without questions or output, the four
// designs of the pipe benchmark through the tests' literal reference
// computation, a line of a batch to its JSON line, and the number forms.
#include <benchmark/benchmark.h>

#include <bit>
#include <cmath>
#include <string>
#include <string_view>

#include "cli/batch_command.h"
#include "console/console.h"
#include "console/number_form.h"
#include "console/output.h"
#include "console/printer_device.h"
#include "console/virtual_screen.h"
#include "design_steps.h"
#include "dialogue/design_loop.h"
#include "dialogue/design_record.h"
#include "literal_reference.h"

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

// The four designs that bench/pipe_bench.sh sends through the pipe, one
// after another, through the literal reference computation: the arithmetic
// alone, the floor under the pipe's figures.
void BM_LiteralReferenceOfThePipeDesigns(benchmark::State& state) {
    const literal::Design designs[4] = {
        {Doubly, LowPass, 5, 0.5f, 1, 50, 100, Source, 1e6f},
        {Doubly, HighPass, 12, 0.25f, 2, 75, 50, Source, 2.5e5f},
        {Singly, LowPass, 7, 0, 1, 600, 0, Load, 1e4f},
        {Singly, HighPass, 4, 1, 1, 50, 0, Source, 3e3f},
    };
    const float pi = std::bit_cast<float>(0x40490FDCu);
    const float db = static_cast<float>(10.0L / std::log(10.0L));
    size_t i = 0;
    for (auto _ : state) {
        literal::Expected e = literal::reference(designs[i++ % 4], pi, db);
        benchmark::DoNotOptimize(e);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_LiteralReferenceOfThePipeDesigns);

// One line of a batch, options to JSON line, as a batch worker runs it.
void BM_BatchLineToJson(benchmark::State& state) {
    BatchLineDesigner designer("json");
    long line = 0;
    for (auto _ : state) {
        BatchLineResult r = designer.design("-n 5 --ripple 0.5 --rs 50 --rl 100 --fc 1E6", ++line);
        benchmark::DoNotOptimize(r.text.data());
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_BatchLineToJson);

// An element entry of a listing through its pattern, into a block.
void BM_ElementPattern(benchmark::State& state) {
    TextBlock block;
    const std::string letter = "C";
    float value = 2.0699e-9f;
    for (auto _ : state) {
        block.start(OutputChannel::Screen, 1);
        writePattern(block, "!##=##.####^^^^", {letter, static_cast<int16_t>(7), value});
        benchmark::DoNotOptimize(block.text().data());
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ElementPattern);

// The exact 16-digit expansion of a real.
void BM_DecimalDigits(benchmark::State& state) {
    float value = 2.0699e-9f;
    for (auto _ : state) {
        DecimalDigits d = decimalDigits(value);
        benchmark::DoNotOptimize(d);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_DecimalDigits);

} // namespace

BENCHMARK_MAIN();
