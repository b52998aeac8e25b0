// Benchmarks of the design command's path: one complete design through the
// dialogue's design pass into the json text, and the lines of a batch (the
// four designs of bench/pipe_bench.sh in turn) as a batch worker designs
// them, with the key figures and without them.
#include <benchmark/benchmark.h>

#include <array>

#include "cli/batch_command.h"
#include "design/closed_form_design.h"
#include "export/json_writer.h"

namespace {

void BM_DesignCommandJson(benchmark::State& state) {
    DesignAnswers answers;
    answers.N = static_cast<int16_t>(state.range(0));
    answers.Am = 0.5f;
    answers.RS = 50;
    answers.RL = 100;
    for (auto _ : state) {
        auto design = designClosedForm(answers);
        std::string json = exports::designJson(std::get<ladder::Design>(design));
        benchmark::DoNotOptimize(json.data());
    }
}
BENCHMARK(BM_DesignCommandJson)->Arg(5)->Arg(12);

// The batch lines of bench/pipe_bench.sh.
constexpr std::array<const char*, 4> kPipeBenchLines = {
    "-n 5 --ripple 0.5 --rs 50 --rl 100 --fc 1E6",
    "--highpass -n 12 --ripple 0.25 --edge 3db --rs 75 --rl 50 --fc 2.5E5",
    "-n 7 --rl 600 --fc 1E4",
    "--highpass -n 4 --ripple 1 --rs 50 --fc 3E3",
};

// Arguments: the format (0 json, 1 csv) and whether the figures are in.
void BM_BatchLines(benchmark::State& state) {
    const bool csv = state.range(0) != 0;
    BatchLineDesigner designer(csv ? "csv" : "json", state.range(1) != 0);
    const std::array<std::string, 4> lines{kPipeBenchLines[0], kPipeBenchLines[1], kPipeBenchLines[2],
                                           kPipeBenchLines[3]};
    long line = 0;
    size_t bytes = 0;
    for (auto _ : state) {
        BatchLineResult r = designer.design(lines[static_cast<size_t>(line) % lines.size()], line + 1);
        ++line;
        bytes += r.text.size();
        benchmark::DoNotOptimize(r.text.data());
    }
    state.SetItemsProcessed(state.iterations());
    state.SetBytesProcessed(static_cast<int64_t>(bytes));
}
BENCHMARK(BM_BatchLines)->ArgNames({"csv", "figures"})->Args({0, 0})->Args({1, 0})->Args({0, 1});

} // namespace
