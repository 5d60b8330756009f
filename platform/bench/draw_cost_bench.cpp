// What the drawing layer costs: the figure sets of the figure test and the
// parallelogram transfers of the bitmap test, through the layer's contexts
// on a window, against a plain QPainter loop doing the same work on an image.
// Threads(4) runs one window (or image) per thread, as the figure test does.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QBrush>
#include <QImage>
#include <QPainter>
#include <QTransform>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <random>
#include <vector>

#include "plat/app.h"
#include "plat/draw.h"
#include "plat/window.h"

namespace {

constexpr int kW = 256, kH = 768;  // one column of the figure test
plat::Window* g_windows[4];
std::vector<unsigned char> g_bmp;

long Proc(plat::Window* w, plat::Msg m, uintptr_t a, intptr_t b) { return plat::DefWindowProc(w, m, a, b); }

struct Set {
    int l, t, r, b, x1, y1, x2, y2;
    plat::Color c;
};

Set NextSet(std::mt19937& rng) {
    auto r = [&](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };
    int xs = r(kW), xe = r(kW), ys = r(kH), ye = r(kH);
    Set s{std::min(xs, xe), std::max(xs, xe), std::min(ys, ye), std::max(ys, ye), r(kH), r(kH), r(kW), r(kW), {}};
    s.c = plat::Color{static_cast<uint8_t>(rng()), static_cast<uint8_t>(rng()), static_cast<uint8_t>(rng())};
    return s;
}

void BM_LayerFigureSets(benchmark::State& state) {
    plat::Window* w = g_windows[state.thread_index()];
    std::mt19937 rng(state.thread_index());
    for (auto _ : state) {
        Set s = NextSet(rng);
        plat::DrawContext* dc = plat::GetDC(w);
        plat::Brush* brush = plat::CreateSolidBrush(s.c);
        plat::Brush* old = plat::SelectBrush(dc, brush);
        plat::Rectangle(dc, s.l, s.t, s.r, s.b);
        plat::Ellipse(dc, s.l, s.t, s.r, s.b);
        plat::Pie(dc, s.l, s.t, s.r, s.b, s.x1, s.y1, s.x2, s.y2);
        plat::SelectBrush(dc, old);
        plat::DeleteBrush(brush);
        plat::ReleaseDC(w, dc);
    }
    state.SetItemsProcessed(state.iterations() * 3);
}

void BM_QPainterFigureSets(benchmark::State& state) {
    QImage image(kW, kH, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter p(&image);
    p.setPen(QPen(Qt::black, 0));
    std::mt19937 rng(state.thread_index());
    for (auto _ : state) {
        Set s = NextSet(rng);
        p.setBrush(QBrush(QColor(s.c.r, s.c.g, s.c.b)));
        QRect box = QRect(QPoint(std::min(s.l, s.r), std::min(s.t, s.b)), QPoint(std::max(s.l, s.r), std::max(s.t, s.b)));
        p.drawRect(box);
        p.drawEllipse(box);
        p.drawPie(box, 30 * 16, 120 * 16);
    }
    state.SetItemsProcessed(state.iterations() * 3);
}

const plat::Point kCorners[3] = {{48, 20}, {98, 8}, {81, 63}};  // a skewed copy

void BM_LayerPlgBlt(benchmark::State& state) {
    plat::Window* w = g_windows[state.thread_index()];
    plat::Bitmap* b = plat::LoadBitmapFromBmp(g_bmp.data(), g_bmp.size());
    plat::DrawContext* dc = plat::GetDC(w);
    for (auto _ : state) plat::PlgBlt(dc, kCorners, b, 0, 0, 33, 35);
    plat::ReleaseDC(w, dc);
    plat::DeleteBitmap(b);
    state.SetItemsProcessed(state.iterations());
}

void BM_QPainterPlgBlt(benchmark::State& state) {
    // Converted once, as a program drawing it many times would keep it.
    QImage source = QImage::fromData(g_bmp.data(), static_cast<int>(g_bmp.size()), "BMP")
                        .convertToFormat(QImage::Format_RGB32);
    QImage image(kW, kH, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter p(&image);
    // The affine map of the source rectangle onto the three corners.
    QTransform t((kCorners[1].x - kCorners[0].x) / 33.0, (kCorners[1].y - kCorners[0].y) / 33.0,
                 (kCorners[2].x - kCorners[0].x) / 35.0, (kCorners[2].y - kCorners[0].y) / 35.0, kCorners[0].x,
                 kCorners[0].y);
    p.setTransform(t);
    for (auto _ : state) p.drawImage(0, 0, source);
    state.SetItemsProcessed(state.iterations());
}

BENCHMARK(BM_LayerFigureSets)->Threads(1)->Threads(4)->UseRealTime();
BENCHMARK(BM_QPainterFigureSets)->Threads(1)->Threads(4)->UseRealTime();
BENCHMARK(BM_LayerPlgBlt)->Threads(1)->Threads(4)->UseRealTime();
BENCHMARK(BM_QPainterPlgBlt)->Threads(1)->Threads(4)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
    plat::AppOptions options;
    options.headless = std::getenv("DISPLAY") == nullptr;
    if (!plat::InitApp(argc, argv, options)) return 1;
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
        p.x = 0;
        p.y = 0;
        p.width = kW;
        p.height = kH;
        w = plat::CreateWindow(p);
    }
    plat::ProcessPendingEvents();
    // The workers' requests to show their drawing are served here meanwhile.
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
