// SPDX-License-Identifier: GPL-3.0-or-later
// What the drawing layer costs: the figure sets of the figure test and the
// parallelogram copies of the bitmap test, drawn through the layer's
// contexts on a window, against a plain QPainter loop drawing the same
// figures on an image of the window's size and format. Both draw from
// threads other than the user-interface thread, which meanwhile runs its
// event loop and shows the windows, as in vistrope. Threads(4) draws one
// window (or image) per thread, as the figure test does.
//
// Without arguments the rows run in interleaved repetitions and a table of
// medians, CVs and layer/plain ratios ends the output. With --count=N the
// program instead draws N steps of one side of one row per thread inside
// CountedLoop, for instruction counts under callgrind (docs/measurement.md).
#include <benchmark/benchmark.h>

#include <QImage>
#include <QPainter>

#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <latch>
#include <map>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "draw_geometry.h"
#include "plat/app.h"
#include "plat/draw.h"
#include "plat/window.h"

namespace {

constexpr int kThreadsMax = 4;
constexpr int kW = 256, kH = 768;  // one column of the figure test
plat::Window* g_windows[kThreadsMax];
plat::Size g_client;  // the windows' client size, which the plain images take too
std::vector<unsigned char> g_bmp;

long Proc(plat::Window* w, plat::Msg m, uintptr_t a, intptr_t b) { return plat::DefWindowProc(w, m, a, b); }

// The layer's stock black pen, which the figure test draws with.
QPen StockBlackPen() {
    QPen pen(Qt::black, 0);
    pen.setCapStyle(Qt::FlatCap);
    return pen;
}

// One set as the figure test draws it: the box takes its first corner from
// the two x values and its second from the two y values, so figures often
// reach past the window's edge.
struct FigureSet {
    int l, t, r, b, x1, y1, x2, y2;
    plat::Color c;
};

FigureSet NextSet(std::mt19937& rng) {
    auto r = [&](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };
    const int cx = g_client.cx, cy = g_client.cy;
    const int xStart = r(cx), xStop = r(cx), yStart = r(cy), yStop = r(cy);
    FigureSet s{};
    s.c.r = static_cast<uint8_t>(rng());
    s.c.g = static_cast<uint8_t>(rng());
    s.c.b = static_cast<uint8_t>(rng());
    s.l = std::min(xStart, xStop);
    s.t = std::max(xStart, xStop);
    s.r = std::min(yStart, yStop);
    s.b = std::max(yStart, yStop);
    s.y2 = r(cx);
    s.x2 = r(cx);
    s.y1 = r(cy);
    s.x1 = r(cy);
    return s;
}

class LayerFigures {
public:
    explicit LayerFigures(int thread) : w_(g_windows[thread]), rng_(thread) {}
    // As the figure test: a context, a brush, three figures, per set.
    void Step() {
        const FigureSet s = NextSet(rng_);
        plat::DrawContext* dc = plat::GetDC(w_);
        plat::Brush* brush = plat::CreateSolidBrush(s.c);
        plat::Brush* old = plat::SelectBrush(dc, brush);
        plat::Rectangle(dc, s.l, s.t, s.r, s.b);
        plat::Ellipse(dc, s.l, s.t, s.r, s.b);
        plat::Pie(dc, s.l, s.t, s.r, s.b, s.x1, s.y1, s.x2, s.y2);
        plat::SelectBrush(dc, old);
        plat::DeleteBrush(brush);
        plat::ReleaseDC(w_, dc);
    }

private:
    plat::Window* w_;
    std::mt19937 rng_;
};

// A window's image and one painter on it for the whole run, set up as the
// layer's contexts are: an opaque white background. (With it QPainter takes
// its general path for ellipses, whose pixels differ from its fast one's.)
class PlainSurface {
public:
    PlainSurface() : image_(g_client.cx, g_client.cy, QImage::Format_RGB32) {
        image_.fill(Qt::white);
        painter_.begin(&image_);
        painter_.setBackground(Qt::white);
        painter_.setBackgroundMode(Qt::OpaqueMode);
    }

protected:
    QImage image_;
    QPainter painter_;
};

class PlainFigures : PlainSurface {
public:
    explicit PlainFigures(int thread) : pen_(StockBlackPen()), rng_(thread) { painter_.setPen(pen_); }
    void Step() {
        const FigureSet s = NextSet(rng_);
        painter_.setBrush(QBrush(QColor(s.c.r, s.c.g, s.c.b)));
        const QRect box = plat::qt::FigureRect(pen_, false, plat::qt::Normalized(s.l, s.t, s.r, s.b));
        painter_.drawRect(box);
        painter_.drawEllipse(box);
        const plat::qt::ArcAngles a = plat::qt::AnglesFor(box, s.x1, s.y1, s.x2, s.y2);
        painter_.drawPie(box, a.start16, a.span16);
    }

private:
    QPen pen_;
    std::mt19937 rng_;
};

// A straight copy, a skewed one and a sheared one of the whole bitmap, as
// the bitmap test makes them.
struct Copy {
    plat::Point corners[3];
};

std::array<Copy, 3> CopiesOf(int w, int h) {
    return {{{{{10, 10}, {10 + w, 10}, {10, 10 + h}}},
             {{{60 + w / 4, 80}, {60 + w / 4 + w, 80 - h / 4}, {60 + w, 80 - h / 4 + h}}},
             {{{120, 40}, {120 + w, 40 + h / 6}, {120, 40 + h}}}}};
}

class LayerCopies {
public:
    // One context for all copies, as the bitmap test keeps.
    explicit LayerCopies(int thread)
        : w_(g_windows[thread]), bitmap_(plat::LoadBitmapFromBmp(g_bmp.data(), g_bmp.size())),
          size_(plat::GetBitmapSize(bitmap_)), copies_(CopiesOf(size_.cx, size_.cy)), dc_(plat::GetDC(w_)) {}
    ~LayerCopies() {
        plat::ReleaseDC(w_, dc_);
        plat::DeleteBitmap(bitmap_);
    }
    void Step() {
        plat::PlgBlt(dc_, copies_[next_].corners, bitmap_, 0, 0, size_.cx, size_.cy);
        next_ = (next_ + 1) % copies_.size();
    }

private:
    plat::Window* w_;
    plat::Bitmap* bitmap_;
    plat::Size size_;
    std::array<Copy, 3> copies_;
    plat::DrawContext* dc_;
    size_t next_ = 0;
};

class PlainCopies : PlainSurface {
public:
    // The bitmap in the image format the layer keeps it in, converted once.
    explicit PlainCopies(int)
        : source_(QImage::fromData(g_bmp.data(), static_cast<int>(g_bmp.size()), "BMP")
                      .convertToFormat(QImage::Format_RGB32)),
          copies_(CopiesOf(source_.width(), source_.height())) {}
    void Step() {
        const int w = source_.width(), h = source_.height();
        painter_.setTransform(plat::qt::ParallelogramMap(copies_[next_].corners, 0, 0, w, h));
        painter_.drawImage(QPoint(0, 0), source_, QRect(0, 0, w, h));
        next_ = (next_ + 1) % copies_.size();
    }

private:
    QImage source_;
    std::array<Copy, 3> copies_;
    size_t next_ = 0;
};

template <class Drawer>
void Bench(benchmark::State& state) {
    Drawer d(state.thread_index());
    for (auto _ : state) d.Step();
    state.SetItemsProcessed(state.iterations());
}

// A fixed number of steps per repetition: both sides draw the very same
// figures (their sizes vary a lot, so a different count would be other work).
constexpr int kFigureSteps = 1500, kCopySteps = 80000;
BENCHMARK(Bench<LayerFigures>)->Name("Layer/figure sets")->Threads(1)->Threads(4)->UseRealTime()->Iterations(kFigureSteps);
BENCHMARK(Bench<PlainFigures>)->Name("Plain/figure sets")->Threads(1)->Threads(4)->UseRealTime()->Iterations(kFigureSteps);
BENCHMARK(Bench<LayerCopies>)->Name("Layer/parallelogram copies")->Threads(1)->Threads(4)->UseRealTime()->Iterations(kCopySteps);
BENCHMARK(Bench<PlainCopies>)->Name("Plain/parallelogram copies")->Threads(1)->Threads(4)->UseRealTime()->Iterations(kCopySteps);

// The console output, then a table of the two sides of each row.
class TableReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            if (run.run_type != Run::RT_Aggregate) continue;
            const std::string& name = run.run_name.function_name;
            const size_t slash = name.find('/');
            if (slash == std::string::npos) continue;
            Cell& cell = rows_[{name.substr(slash + 1), run.threads}][name.substr(0, slash)];
            const auto rate = run.counters.find("items_per_second");
            if (rate == run.counters.end()) continue;
            if (run.aggregate_name == "median") cell.median = rate->second.value;
            if (run.aggregate_name == "cv") cell.cv = rate->second.value;
        }
    }
    void Finalize() override {
        ConsoleReporter::Finalize();
        std::printf("\n%-30s %16s %7s %16s %7s %12s\n", "row", "layer steps/s", "CV", "plain steps/s", "CV",
                    "layer/plain");
        for (auto& [key, sides] : rows_) {
            const Cell& layer = sides["Layer"];
            const Cell& plain = sides["Plain"];
            const std::string row = key.first + ", " + std::to_string(key.second) + (key.second == 1 ? " thread" : " threads");
            std::printf("%-30s %16.0f %6.1f%% %16.0f %6.1f%% %12.2f\n", row.c_str(), layer.median, 100 * layer.cv,
                        plain.median, 100 * plain.cv, plain.median > 0 ? layer.median / plain.median : 0.0);
        }
    }

private:
    struct Cell {
        double median = 0, cv = 0;
    };
    std::map<std::pair<std::string, int>, std::map<std::string, Cell>> rows_;
};

// The instruction counts' loop: callgrind collects inside it only
// (--toggle-collect), on every drawing thread.
template <class Drawer>
__attribute__((noinline)) void CountedLoop(Drawer& d, long steps) {
    for (long i = 0; i < steps; ++i) d.Step();
}

template <class Drawer>
void RunCounted(int threads, long steps) {
    std::latch ready(threads);
    std::vector<std::thread> pool;
    for (int t = 0; t < threads; ++t) {
        pool.emplace_back([&ready, t, steps] {
            Drawer d(t);
            ready.arrive_and_wait();
            CountedLoop(d, steps);
        });
    }
    for (std::thread& th : pool) th.join();
}

struct CountedRun {
    std::string row = "figures", side = "layer";
    int threads = 1;
    long steps = 0;
};

bool RunCountedRow(const CountedRun& c) {
    if (c.threads < 1 || c.threads > kThreadsMax || c.steps <= 0) return false;
    if (c.row == "figures" && c.side == "layer") {
        RunCounted<LayerFigures>(c.threads, c.steps);
    } else if (c.row == "figures" && c.side == "plain") {
        RunCounted<PlainFigures>(c.threads, c.steps);
    } else if (c.row == "copies" && c.side == "layer") {
        RunCounted<LayerCopies>(c.threads, c.steps);
    } else if (c.row == "copies" && c.side == "plain") {
        RunCounted<PlainCopies>(c.threads, c.steps);
    } else {
        return false;
    }
    return true;
}

// Takes out --count=N, --row=figures|copies, --side=layer|plain, --threads=N.
CountedRun TakeCountedArgs(int& argc, char** argv) {
    CountedRun c;
    int kept = 1;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        auto value = [&](const char* flag) -> const char* {
            const size_t n = std::strlen(flag);
            return a.compare(0, n, flag) == 0 ? argv[i] + n : nullptr;
        };
        if (const char* v = value("--count=")) {
            c.steps = std::atol(v);
        } else if (const char* v = value("--row=")) {
            c.row = v;
        } else if (const char* v = value("--side=")) {
            c.side = v;
        } else if (const char* v = value("--threads=")) {
            c.threads = std::atoi(v);
        } else {
            argv[kept++] = argv[i];
        }
    }
    argc = kept;
    return c;
}

// Interleaved repetitions, their median and CV, unless the command line says otherwise.
int RunTimed(int argc, char** argv) {
    std::vector<char*> args{argv[0]};
    char repetitions[] = "--benchmark_repetitions=20", interleave[] = "--benchmark_enable_random_interleaving=true",
         aggregates[] = "--benchmark_display_aggregates_only=true";
    for (char* d : {repetitions, interleave, aggregates}) args.push_back(d);
    args.insert(args.end(), argv + 1, argv + argc);
    int n = static_cast<int>(args.size());
    benchmark::Initialize(&n, args.data());
    if (benchmark::ReportUnrecognizedArguments(n, args.data())) return 2;
    TableReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    plat::AppOptions options;
    options.headless = std::getenv("DISPLAY") == nullptr;
    if (!plat::InitApp(argc, argv, options)) return 1;
    const CountedRun counted = TakeCountedArgs(argc, argv);
    std::ifstream in(QBX_QUOBRIX_BMP, std::ios::binary);
    g_bmp.assign(std::istreambuf_iterator<char>(in), {});
    plat::WindowClass wc;
    wc.name = "BENCH";
    wc.proc = Proc;
    wc.background = plat::Background::White;
    plat::RegisterWindowClass(wc);
    for (plat::Window*& w : g_windows) {
        plat::CreateParams p;
        p.className = "BENCH";
        p.style = plat::kStyleOverlapped | plat::kStyleVisible;
        p.width = kW;
        p.height = kH;
        w = plat::CreateWindow(p);
        if (!w) return 1;
    }
    plat::ProcessPendingEvents();
    const plat::Rect client = plat::GetClientRect(g_windows[0]);
    g_client = plat::Size{client.right, client.bottom};
    if (g_client.cx <= 0 || g_client.cy <= 0) return 1;

    // The drawing runs on a thread of its own while this one serves the
    // windows' requests to show what was drawn.
    int code = 0;
    std::thread runner([&] {
        if (counted.steps != 0) {
            code = RunCountedRow(counted) ? 0 : 2;
            if (code != 0) std::fprintf(stderr, "draw_cost_bench: bad --count, --row, --side or --threads\n");
        } else {
            code = RunTimed(argc, argv);
        }
        plat::PostQuitMessage(0);
    });
    plat::RunMessageLoop();
    runner.join();
    for (plat::Window* w : g_windows) plat::DestroyWindow(w);
    plat::ShutdownApp();
    return code;
}
