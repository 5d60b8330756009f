// SPDX-License-Identifier: GPL-3.0-or-later
// A context keeps its painter open on the window's image from one drawing
// call to the next. What one call sets up (a transformation, a way of
// combining pixels, a clip, a turned font, a background) must not reach the
// next: a picture drawn with one context throughout, with two contexts
// taking turns, or across a resize, has the pixels of the same picture
// drawn with a fresh context for every call. And threads keep drawing
// through their contexts while the user-interface thread resizes the window.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include "bmp_builder.h"
#include "plat/draw.h"
#include "plat/thread.h"
#include "plat/window.h"
#include "recorder.h"

namespace {

constexpr uint32_t kFrame = plat::kStyleOverlapped | plat::kStyleVisible;
constexpr int kW = 240, kH = 200;
constexpr plat::Color kWhite{255, 255, 255}, kBlack{0, 0, 0}, kRed{220, 30, 30}, kBlue{20, 40, 200},
    kYellow{250, 230, 40}, kCyan{40, 220, 230}, kGreen{30, 160, 60};

// The objects the picture draws with.
struct Kit {
    plat::Bitmap* bitmap = nullptr;
    plat::Pen *dashed = nullptr, *wide = nullptr;
    plat::Brush *red = nullptr, *hatch = nullptr, *green = nullptr;
    plat::Font *plain = nullptr, *turned = nullptr;
};

Kit MakeKit() {
    std::vector<plat::Color> px;
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) px.push_back((x + y) % 3 == 0 ? kBlue : (x < 4 ? kYellow : kGreen));
    const std::vector<uint8_t> bmp = qttest::MakeBmp(8, 8, 24, px);
    Kit k;
    k.bitmap = plat::LoadBitmapFromBmp(bmp.data(), bmp.size());
    k.dashed = plat::CreatePen(plat::PenStyle::Dash, 1, kBlue);
    k.wide = plat::CreatePen(plat::PenStyle::Solid, 5, kGreen);
    k.red = plat::CreateSolidBrush(kRed);
    k.hatch = plat::CreateHatchBrush(plat::HatchStyle::DiagCross, kBlue);
    k.green = plat::CreateSolidBrush(kGreen);
    plat::FontSpec f;
    f.height = 16;
    k.plain = plat::CreateFont(f);
    f.escapementTenths = 450;
    k.turned = plat::CreateFont(f);
    return k;
}

void FreeKit(const Kit& k) {
    plat::DeleteBitmap(k.bitmap);
    plat::DeletePen(k.dashed);
    plat::DeletePen(k.wide);
    plat::DeleteBrush(k.red);
    plat::DeleteBrush(k.hatch);
    plat::DeleteBrush(k.green);
    plat::DeleteFont(k.plain);
    plat::DeleteFont(k.turned);
}

// Everything a step's drawing depends on, set in full by every step, so that
// a fresh context and one that drew the step before start alike.
struct Look {
    plat::Pen* pen;
    plat::Brush* brush;
    plat::Font* font;
    plat::BkMode mode;
    plat::Color bk, text;
};

void Use(plat::DrawContext* dc, const Look& l) {
    plat::SelectPen(dc, l.pen);
    plat::SelectBrush(dc, l.brush);
    plat::SelectFont(dc, l.font);
    plat::SetBkMode(dc, l.mode);
    plat::SetBkColor(dc, l.bk);
    plat::SetTextColor(dc, l.text);
}

using Step = std::function<void(plat::DrawContext*, const Kit&)>;

// Each step draws where the one before it set something up that would
// change its pixels if it were left in force.
std::vector<Step> Picture() {
    plat::Pen* black = plat::GetStockPen(plat::StockPen::Black);
    plat::Brush* white = plat::GetStockBrush(plat::StockBrush::White);
    plat::Brush* hollow = plat::GetStockBrush(plat::StockBrush::Null);
    const auto opaque = plat::BkMode::Opaque, transparent = plat::BkMode::Transparent;
    return {
        [=](plat::DrawContext* dc, const Kit& k) {
            Use(dc, {black, white, k.plain, opaque, kWhite, kBlack});
            const plat::Point corners[3] = {{30, 10}, {90, 0}, {45, 70}};  // skewed and enlarged
            plat::PlgBlt(dc, corners, k.bitmap, 0, 0, 8, 8);
        },
        [=](plat::DrawContext* dc, const Kit& k) {
            Use(dc, {black, k.red, k.plain, opaque, kWhite, kBlack});
            plat::Rectangle(dc, 100, 10, 160, 60);
        },
        [=](plat::DrawContext* dc, const Kit& k) {
            Use(dc, {black, white, k.plain, opaque, kWhite, kBlack});
            plat::BitBlt(dc, 170, 10, k.bitmap, 0, 0, 8, 8);  // replaces the pixels it covers
        },
        [=](plat::DrawContext* dc, const Kit& k) {
            // Smoothed glyph edges blend with the red beneath.
            Use(dc, {black, white, k.plain, transparent, kWhite, kBlue});
            plat::TextOut(dc, 104, 24, "Quobrix");
        },
        [=](plat::DrawContext* dc, const Kit& k) {
            Use(dc, {black, white, k.plain, opaque, kYellow, kBlack});
            plat::ExtTextOutClipped(dc, 10, 90, plat::Rect{10, 90, 40, 100}, "clipped text");
        },
        [=](plat::DrawContext* dc, const Kit& k) {
            Use(dc, {black, k.green, k.plain, opaque, kWhite, kBlack});
            plat::Ellipse(dc, 5, 80, 120, 130);  // across the clip of the text before
        },
        [=](plat::DrawContext* dc, const Kit& k) {
            Use(dc, {black, white, k.turned, opaque, kCyan, kRed});
            plat::TextOut(dc, 150, 150, "turned");
        },
        [=](plat::DrawContext* dc, const Kit& k) {
            Use(dc, {k.dashed, hollow, k.plain, opaque, kYellow, kBlack});
            const plat::Point line[4] = {{150, 150}, {230, 110}, {200, 190}, {140, 170}};
            plat::Polyline(dc, line, 4);
        },
        [=](plat::DrawContext* dc, const Kit& k) {
            Use(dc, {black, k.hatch, k.plain, opaque, kYellow, kBlack});
            plat::Chord(dc, 130, 70, 230, 140, 230, 70, 130, 140);
        },
        [=](plat::DrawContext* dc, const Kit& k) {
            Use(dc, {black, k.hatch, k.plain, transparent, kCyan, kBlack});
            plat::Pie(dc, 10, 135, 90, 195, 90, 135, 10, 195);
        },
        [=](plat::DrawContext* dc, const Kit& k) {
            Use(dc, {k.wide, hollow, k.plain, opaque, kWhite, kBlack});
            plat::RoundRect(dc, 95, 140, 135, 190, 12, 12);
            plat::Arc(dc, 60, 60, 110, 110, 110, 85, 60, 85);
        },
        [=](plat::DrawContext* dc, const Kit& k) {
            Use(dc, {black, k.red, k.plain, opaque, kCyan, kBlack});
            const plat::Point curve[4] = {{5, 5}, {60, 60}, {0, 120}, {70, 190}};
            plat::PolyBezier(dc, curve, 4);
            const plat::Point star[5] = {{180, 75}, {200, 130}, {150, 95}, {210, 95}, {160, 130}};
            plat::Polygon(dc, star, 5);
            plat::FillRect(dc, plat::Rect{190, 40, 235, 65}, k.hatch);
            for (int x = 0; x < 30; ++x) plat::SetPixel(dc, 200 + x, 70, kRed);
            plat::MoveTo(dc, 0, kH - 1);
            plat::LineTo(dc, kW, 0);
        },
    };
}

enum class Way {
    FreshEachCall,   // a context of its own for every step
    Kept,            // one context for all steps
    TakingTurns,     // two contexts, step by step in turn
};

// Draws the picture into a new window the given way, optionally growing the
// window after the first half of the steps, and reads back its pixels.
std::vector<plat::Color> Draw(Way way, bool resizeMidway) {
    plat::Window* w = qttest::Make(kFrame, kW, kH);
    plat::ProcessPendingEvents();  // the first paint erases
    const Kit kit = MakeKit();
    const std::vector<Step> steps = Picture();
    plat::DrawContext* kept[2] = {plat::GetDC(w), plat::GetDC(w)};
    for (size_t i = 0; i < steps.size(); ++i) {
        if (resizeMidway && i == steps.size() / 2) plat::MoveWindow(w, 0, 0, kW + 40, kH + 30, true);
        if (way == Way::FreshEachCall) {
            plat::DrawContext* dc = plat::GetDC(w);
            steps[i](dc, kit);
            plat::ReleaseDC(w, dc);
        } else {
            steps[i](kept[way == Way::TakingTurns ? i % 2 : 0], kit);
        }
    }
    std::vector<plat::Color> pixels;
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x) pixels.push_back(plat::GetPixel(kept[0], x, y));
    for (plat::DrawContext* dc : kept) plat::ReleaseDC(w, dc);
    FreeKit(kit);
    plat::DestroyWindow(w);
    return pixels;
}

size_t CountOf(const std::vector<plat::Color>& px, plat::Color c) {
    size_t n = 0;
    for (const plat::Color& p : px) n += p == c ? 1 : 0;
    return n;
}

TEST(KeptContext, DrawsThePixelsOfAFreshContextForEveryCall) {
    struct Case {
        const char* name;
        Way way;
        bool resize;
    } cases[] = {
        {"one context throughout", Way::Kept, false},
        {"two contexts taking turns", Way::TakingTurns, false},
        {"one context across a resize", Way::Kept, true},
    };
    const std::vector<plat::Color> fresh = Draw(Way::FreshEachCall, false);
    // The picture has what each step draws: the red box, the green ellipse,
    // the blue of the bitmap and the hatches, the cyan and yellow hatch backgrounds.
    for (plat::Color c : {kRed, kGreen, kBlue, kYellow, kCyan}) EXPECT_GT(CountOf(fresh, c), 50u);
    for (const Case& c : cases) {
        const std::vector<plat::Color> reference = c.resize ? Draw(Way::FreshEachCall, true) : fresh;
        const std::vector<plat::Color> got = Draw(c.way, c.resize);
        ASSERT_EQ(got.size(), reference.size());
        int differing = 0, firstX = -1, firstY = -1;
        for (size_t i = 0; i < got.size(); ++i) {
            if (got[i] == reference[i]) continue;
            if (differing++ == 0) {
                firstX = static_cast<int>(i % kW);
                firstY = static_cast<int>(i / kW);
            }
        }
        EXPECT_EQ(differing, 0) << c.name << ": first at " << firstX << "," << firstY;
    }
}

// A paint context draws only into the area being painted; another context
// drawing between its calls is not held to that area, nor is the paint
// context freed of it afterwards.
TEST(KeptContext, APaintContextsClipStaysItsOwn) {
    plat::Window* w = qttest::Make(kFrame, 120, 80);
    plat::ProcessPendingEvents();
    plat::Brush* red = plat::CreateSolidBrush(kRed);
    plat::Brush* blue = plat::CreateSolidBrush(kBlue);
    plat::Brush* green = plat::CreateSolidBrush(kGreen);
    plat::DrawContext* other = plat::GetDC(w);
    plat::Rect left{0, 0, 60, 80};
    bool painted = false;
    qttest::SetReaction([&](plat::Window* win, plat::Msg m, uintptr_t, intptr_t) -> std::optional<long> {
        if (m != plat::Msg::Paint || win != w) return std::nullopt;
        plat::DrawContext* dc = plat::BeginPaint(win, nullptr);
        plat::FillRect(dc, plat::Rect{0, 0, 120, 80}, red);
        plat::FillRect(other, plat::Rect{0, 0, 120, 40}, blue);
        plat::FillRect(dc, plat::Rect{0, 60, 120, 80}, green);
        plat::EndPaint(win, dc);
        painted = true;
        return 0;
    });
    plat::InvalidateRect(w, &left, false);
    plat::UpdateWindow(w);
    qttest::SetReaction(nullptr);
    ASSERT_TRUE(painted);
    struct Probe {
        int x, y;
        plat::Color c;
    } probes[] = {
        {10, 10, kBlue}, {100, 10, kBlue},    // the other context fills its whole band
        {10, 50, kRed}, {100, 50, kWhite},    // the paint context only the left half
        {10, 70, kGreen}, {100, 70, kWhite},  // and still only the left half after the other drew
    };
    for (const Probe& p : probes) EXPECT_EQ(plat::GetPixel(other, p.x, p.y), p.c) << p.x << "," << p.y;
    plat::ReleaseDC(w, other);
    for (plat::Brush* b : {red, blue, green}) plat::DeleteBrush(b);
    plat::DestroyWindow(w);
}

struct Painter {
    plat::Window* w;
    int x0;
    plat::Color colour;
    plat::Bitmap* bitmap;
    std::atomic<bool>* done;
};

// Draws into its own column through one context kept for all rounds, its
// colour last.
uint32_t DrawColumn(void* arg) {
    auto* job = static_cast<Painter*>(arg);
    plat::DrawContext* dc = plat::GetDC(job->w);
    plat::Brush* brush = plat::CreateSolidBrush(job->colour);
    plat::SelectBrush(dc, brush);
    plat::SelectPen(dc, plat::GetStockPen(plat::StockPen::Null));
    for (int round = 0; round < 300; ++round) {
        const plat::Point corners[3] = {{job->x0 + 2, 5}, {job->x0 + 30, 12}, {job->x0 + 4, 40}};
        plat::PlgBlt(dc, corners, job->bitmap, 0, 0, 8, 8);
        plat::TextOut(dc, job->x0, 20, "ab");
        plat::Ellipse(dc, job->x0, 0, job->x0 + 30, 60);
        plat::Rectangle(dc, job->x0, 0, job->x0 + 30, 60);
    }
    plat::ReleaseDC(job->w, dc);
    plat::DeleteBrush(brush);
    job->done->store(true);
    return 0;
}

TEST(KeptContext, ThreadsKeepDrawingWhileTheWindowIsResized) {
    // Growing without a redraw erases only the new area, right of and below
    // the columns.
    plat::Window* w = qttest::Make(kFrame, 200, 100, nullptr, qttest::GreyNoRedrawClass());
    plat::ProcessPendingEvents();
    const Kit kit = MakeKit();
    std::atomic<bool> done[4] = {};
    Painter jobs[4] = {{w, 0, kRed, kit.bitmap, &done[0]},
                       {w, 40, kBlue, kit.bitmap, &done[1]},
                       {w, 80, kGreen, kit.bitmap, &done[2]},
                       {w, 120, kCyan, kit.bitmap, &done[3]}};
    plat::Thread* threads[4];
    for (int i = 0; i < 4; ++i) threads[i] = plat::CreateThread(&DrawColumn, &jobs[i], false);
    // Each resize replaces the image the workers' painters are open on.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    auto all_done = [&] {
        for (const auto& d : done)
            if (!d.load()) return false;
        return true;
    };
    for (int i = 0; !all_done() && std::chrono::steady_clock::now() < deadline; ++i) {
        plat::MoveWindow(w, 0, 0, i % 2 ? 200 : 230, i % 2 ? 100 : 120, true);
        plat::ProcessPendingEvents();
    }
    ASSERT_EQ(plat::WaitForAllThreads(threads, 4, 20000), plat::WaitResult::Signaled);
    for (plat::Thread* t : threads) plat::CloseThread(t);
    plat::ProcessPendingEvents();
    plat::DrawContext* dc = plat::GetDC(w);
    for (const Painter& j : jobs) {
        EXPECT_EQ(plat::GetPixel(dc, j.x0 + 15, 50), j.colour) << j.x0;
        EXPECT_EQ(plat::GetPixel(dc, j.x0 + 1, 58), j.colour) << j.x0;
    }
    plat::ReleaseDC(w, dc);
    FreeKit(kit);
    plat::DestroyWindow(w);
}

}  // namespace
