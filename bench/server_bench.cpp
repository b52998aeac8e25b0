// The web page's requests in-process: a query string and a JSON body turned
// into the design command's words, and one whole request through the
// command to its reply (the JSON of a low-pass and the SVG plot), without
// the HTTP around it.
#include <benchmark/benchmark.h>

#include "server/design_call.h"

namespace {

constexpr const char* kQuery = "n=5&ripple=0.5&rs=50&rl=50&fc=10M&series=E12&stop=20M";
constexpr const char* kBody = R"({"n": 5, "ripple": 0.5, "rs": 50, "rl": 50, "fc": "10M", "series": "E12", "stop": "20M"})";

void BM_QueryToWords(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(server::wordsFromQuery(kQuery));
}
BENCHMARK(BM_QueryToWords);

void BM_JsonToWords(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(server::wordsFromJson(kBody));
}
BENCHMARK(BM_JsonToWords);

void BM_RequestToReply(benchmark::State& state, const char* query) {
    const server::DesignWords words = server::wordsFromQuery(query);
    for (auto _ : state) benchmark::DoNotOptimize(server::callDesign(words));
}
BENCHMARK_CAPTURE(BM_RequestToReply, json, "n=5&ripple=0.5&rs=50&rl=50&fc=10M");
BENCHMARK_CAPTURE(BM_RequestToReply, svg_plot, "n=5&ripple=0.5&rs=50&rl=50&fc=10M&format=svg");

} // namespace
