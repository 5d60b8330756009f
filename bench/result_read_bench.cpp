// SPDX-License-Identifier: GPL-3.0-or-later
// Reading outside result files back, as --compare and --report do
// (result_document_from_bytes), at the largest size a result file may have
// (16 MiB) in the shapes that cost a reader most: one line after a format
// with a text, a text that keeps offering the words after it, a long number,
// many short lines, many drives or tests each of its own name, bare line
// feeds, and JSON documents of one long string, many numbers and nesting at
// its limit. The bound: every shape within 5 s on
// two processors (taskset -c 0,1); the counter "within_bound" says whether
// it held. The --compare table of the document is timed with it, so that a
// long name cannot make the table large either.
#include <benchmark/benchmark.h>

#include <chrono>
#include <string>
#include <vector>

#include "results/compare.h"
#include "results/log_file.h"
#include "results/document_reader.h"

namespace {

constexpr double kBoundSeconds = 5.0;
const size_t kSize = kMaxResultFileBytes;

std::string filled(std::string head, const std::string& unit, const std::string& tail) {
    while (head.size() + unit.size() + tail.size() <= kSize) head += unit;
    return head + tail;
}

void read_back(benchmark::State& state, const std::string& bytes) {
    double worst = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        std::string error;
        std::optional<nlohmann::json> doc = result_document_from_bytes(bytes, &error);
        std::vector<nlohmann::json> docs;
        if (doc) docs.push_back(std::move(*doc));
        benchmark::DoNotOptimize(compare_table(docs, {"a"}).size());
        benchmark::DoNotOptimize(error.size());
        worst = std::max(worst, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
    state.counters["MiB"] = static_cast<double>(bytes.size()) / (1 << 20);
    state.counters["within_bound"] = worst < kBoundSeconds ? 1 : 0;
}

const char* const kCached = "Cached I/O performance is: 1 Megabytes/sec for drive ";
const char* const kAverage = "Total Disk I/O performance for drive ";

void BM_TextToTheEndOfTheLine(benchmark::State& state) {
    read_back(state, filled(kCached, "x", "\r\n"));
}
void BM_TextThatOffersTheNextWords(benchmark::State& state) {
    read_back(state, filled(kAverage, " is: 1", " is: 1 Megabytes/sec.\r\n"));
}
void BM_TextBeforeALongNumber(benchmark::State& state) {
    read_back(state, filled(std::string(kAverage) + "/ is: ", "1", " Megabytes/sec.\r\n"));
}
void BM_ManyResultLines(benchmark::State& state) {
    read_back(state, filled("Multi-Threaded Long Test On:\r\n",
                            "test 3.) KFlops per second:  80000;  Score:  10568\r\nCached I/O performance is: 512 "
                            "Megabytes/sec for drive /\r\n",
                            ""));
}
void BM_ManyDrivesOfTheirOwnNames(benchmark::State& state) {
    std::string bytes = "Performing Short Disk Test.\r\n";
    for (size_t n = 0; bytes.size() < kSize - 100; ++n)
        bytes += "Cached I/O performance is: 5 Megabytes/sec for drive /d" + std::to_string(n) + "\r\n";
    read_back(state, bytes);
}
void BM_JsonManyTestsOfTheirOwnNames(benchmark::State& state) {
    std::string bytes = R"({"format": "quobrix-result", "version": 1, "cpu": {"tests": [{"name": "t"})";
    for (size_t n = 0; bytes.size() < kSize - 100; ++n) bytes += R"(,{"name": "t)" + std::to_string(n) + R"(", "score": 5})";
    read_back(state, bytes + "]}}");
}
void BM_BareLineFeeds(benchmark::State& state) {
    read_back(state, "Quobrix System-Level Benchmark ver. 1 beta 1 (9/95)\n" +
                         std::string(kSize - 53, '\n'));
}
void BM_JsonOneLongName(benchmark::State& state) {
    read_back(state, filled(R"({"format": "quobrix-result", "version": 1, "disk": [{"drive": ")", "d", "\"}]}"));
}
void BM_JsonManyNumbers(benchmark::State& state) {
    read_back(state, filled(R"({"format": "quobrix-result", "version": 1, "later": [0)", ",1e308", "]}"));
}
void BM_JsonNestedToTheLimit(benchmark::State& state) {
    const std::string deep = std::string(kMaxJsonDepth - 2, '[') + std::string(kMaxJsonDepth - 2, ']');
    read_back(state, filled(R"({"format": "quobrix-result", "version": 1, "later": [)" + deep, "," + deep, "]}"));
}

BENCHMARK(BM_TextToTheEndOfTheLine)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_TextThatOffersTheNextWords)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_TextBeforeALongNumber)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_ManyResultLines)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_ManyDrivesOfTheirOwnNames)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_JsonManyTestsOfTheirOwnNames)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_BareLineFeeds)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_JsonOneLongName)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_JsonManyNumbers)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_JsonNestedToTheLimit)->Unit(benchmark::kMillisecond)->Iterations(2);

}  // namespace

BENCHMARK_MAIN();
