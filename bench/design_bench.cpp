// Benchmarks of one complete design in-process: the whole dialogue of one
// design (questions, synthesis, scaling, the prototype block and both
// variant listings on a virtual screen, all three blocks printed into
// memory), the pipe's four designs through line mode, one answer line, the
// design steps alone without questions or output, the four
// designs of the pipe benchmark through the tests' literal reference
// computation, a line of a batch to its JSON line, and the number forms.
#include <benchmark/benchmark.h>

#include <bit>
#include <cmath>
#include <string>
#include <string_view>

#include <fcntl.h>
#include <unistd.h>
#include <vector>

#include "cli/batch_command.h"
#include "console/answer_parser.h"
#include "console/console.h"
#include "console/file_printer.h"
#include "console/line_mode_terminal.h"
#include "console/number_form.h"
#include "console/output.h"
#include "console/printer_device.h"
#include "console/virtual_screen.h"
#include "design_steps.h"
#include "dialogue/design_loop.h"
#include "record/design_record.h"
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

// The four designs of bench/pipe_bench.sh, 25 times, through line mode, as the program
// runs them from a pipe: the answers read from a file descriptor, the text
// to /dev/null, every block declined ("N") or every block printed to the
// printer device /dev/null (one write per printed block, as on a file).
void runLineMode(benchmark::State& state, bool printed) {
    const char* scripts[] = {
        "1,5,0.5\n1\n50,100\n1\n{}\n1E6\n{}\n{}\n",
        "2,12,0.25\n1\n75,50\n2\n{}\n2.5E5\n{}\n{}\n",
        "1,7,0\n2\n{}\n2\n1E4,600\n{}\n{}\n",
        "2,4,1\n2\n1\n{}\n1\n3E3,50\n{}\n{}\n",
    };
    // 25 rounds of the four, so that setting up the terminal is a small
    // part of an iteration.
    constexpr int kRounds = 25;
    std::string script;
    for (int round = 0; round < kRounds; ++round) {
        for (const char* s : scripts) {
            for (const char* p = s; *p; ++p) {
                if (p[0] == '{' && p[1] == '}') {
                    if (!printed) script += 'N';
                    ++p;
                } else {
                    script += *p;
                }
            }
        }
    }
    script += "0,0,0\n";
    char path[] = "/tmp/lcladder_bench_XXXXXX";
    const int input = mkstemp(path);
    if (input < 0 || write(input, script.data(), script.size()) != static_cast<ssize_t>(script.size())) {
        state.SkipWithError("no temporary input file");
        return;
    }
    unlink(path);
    const int output = open("/dev/null", O_WRONLY);
    DesignRecord record;
    fillDesignRecord(record);
    FilePrinter printer("/dev/null");
    for (auto _ : state) {
        lseek(input, 0, SEEK_SET);
        LineModeTerminal screen(input, output);
        Console console{screen, printer};
        runDesignLoop(record, console);
        screen.restore();
    }
    close(output);
    close(input);
    state.SetItemsProcessed(state.iterations() * 4 * kRounds);
}

void BM_LineModePipeDesignsDeclined(benchmark::State& state) { runLineMode(state, false); }
BENCHMARK(BM_LineModePipeDesignsDeclined);

void BM_LineModePipeDesignsPrinted(benchmark::State& state) { runLineMode(state, true); }
BENCHMARK(BM_LineModePipeDesignsPrinted);

// One answer line split and converted into the kept values, as a question
// reads it.
void BM_AnswerLine(benchmark::State& state) {
    const FieldKind kinds[] = {FieldKind::IntegerField, FieldKind::IntegerField, FieldKind::RealField};
    std::vector<AnswerValue> values;
    for (auto _ : state) {
        benchmark::DoNotOptimize(parseAnswerInto("2,12,0.25", kinds, values));
        benchmark::DoNotOptimize(values.data());
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_AnswerLine);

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
