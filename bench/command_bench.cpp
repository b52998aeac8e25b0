// Benchmark of one complete design through the design command's path: the
// answers through the dialogue's design pass into the record, the ladder
// model of both variants, the dialogue's text blocks, and the json text.
#include <benchmark/benchmark.h>

#include "cli/closed_form_design.h"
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

} // namespace
