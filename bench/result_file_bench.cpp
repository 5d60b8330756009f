// SPDX-License-Identifier: GPL-3.0-or-later
// Opening result files through File, Open into a headless frame: 100,000
// ordinary result lines, and the largest file accepted in its three worst
// shapes (only bare line feeds, only CR LF pairs, a single line). Counters:
// the lines read and the peak resident memory of the open in MB (the peak is
// reset before each open, so it is the open's own).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "common/results_log.h"
#include "plat/app.h"
#include "plat/window.h"
#include "ui/commands.h"
#include "ui/file_commands.h"
#include "ui/frame.h"
#include "results/log_file.h"

namespace fs = std::filesystem;

namespace {

fs::path g_dir;

// Peak resident set since the last reset, from the kernel's own account.
void reset_peak() { std::ofstream("/proc/self/clear_refs") << "5"; }
double peak_mb() {
    std::ifstream in("/proc/self/status");
    std::string line;
    while (std::getline(in, line))
        if (line.rfind("VmHWM:", 0) == 0) return std::atof(line.c_str() + 6) / 1024.0;
    return 0;
}

fs::path make_file(const std::string& name, const std::string& bytes) {
    fs::path p = g_dir / name;
    std::ofstream(p, std::ios::binary) << bytes;
    return p;
}

void open_file(benchmark::State& state, const fs::path& path, int expectedLines) {
    double peak = 0;
    for (auto _ : state) {
        state.PauseTiming();
        close_result_files();
        isnew = 0;
        reset_peak();
        state.ResumeTiming();
        open_dropped_file(path.c_str());
        state.PauseTiming();
        peak = std::max(peak, peak_mb());
        if (num != expectedLines) state.SkipWithError("the file was not read whole");
        state.ResumeTiming();
    }
    state.counters["lines"] = num;
    state.counters["peak_MB"] = peak;
}

void BM_Open100000ResultLines(benchmark::State& state) {
    std::string bytes;
    for (int i = 0; i < 100000; ++i)
        bytes += "test " + std::to_string(i) + ".) Sorts/Hashes per second:  36.5;  Score:  100\r\n";
    open_file(state, make_file("many.BMF", bytes), 100000);
}

void BM_OpenLargestBareLineFeeds(benchmark::State& state) {
    open_file(state, make_file("lf.BMF", std::string(kMaxResultFileBytes, '\n')), static_cast<int>(kMaxResultFileBytes));
}

void BM_OpenLargestCrLfPairs(benchmark::State& state) {
    std::string bytes;
    for (size_t i = 0; i < kMaxResultFileBytes / 2; ++i) bytes += "\r\n";
    open_file(state, make_file("crlf.BMF", bytes), static_cast<int>(kMaxResultFileBytes / 2));
}

void BM_OpenLargestSingleLine(benchmark::State& state) {
    std::string bytes(kMaxResultFileBytes - 2, 'x');
    bytes += "\r\n";
    open_file(state, make_file("one.BMF", bytes), 1);
}

BENCHMARK(BM_Open100000ResultLines)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_OpenLargestBareLineFeeds)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_OpenLargestCrLfPairs)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_OpenLargestSingleLine)->Unit(benchmark::kMillisecond)->Iterations(2);

}  // namespace

int main(int argc, char** argv) {
    plat::AppOptions options;
    options.headless = true;
    if (!plat::InitApp(argc, argv, options) || !Init(false)) return 1;
    plat::MoveWindow(hGlobalWnd, 0, 0, 1000, 700, true);
    g_dir = fs::temp_directory_path() / ("qbx-result-file-bench-" + std::to_string(std::rand()));
    fs::create_directories(g_dir);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    fs::remove_all(g_dir);
    plat::DestroyWindow(hGlobalWnd);
    plat::ShutdownApp();
    return 0;
}
