// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/warnings_strip.h"

#include "common/result_record.h"
#include "plat/draw.h"
#include "plat/msgbox.h"
#include "ui/frame.h"

// Keeps the warnings on show in one list and presents them in a child window that is made when
// first needed and later hidden, not destroyed. show_warnings replaces the list, shows or hides
// the strip and then has the frame lay itself out; place_warnings_strip moves the strip and
// returns the height it takes. Painting and clicking read the same list, so it is replaced before
// the window is touched.
plat::Window* hWndWarnings = nullptr;

namespace {

std::vector<std::string> g_warnings;
// Pale yellow: the strip reads as a note beside the log, not as part of it.
constexpr plat::Color kStripColour{255, 244, 196};
constexpr int kPadding = 3;

// Before the font is measured nYChar is 0 and 16 stands in for it, which gives a height of 22 with
// the padding on both sides.
int strip_height() { return (nYChar > 0 ? nYChar : 16) + 2 * kPadding; }

bool make_strip() {
    // A handle alone is not enough: if its window has been destroyed, a new one is made.
    if (hWndWarnings != nullptr && plat::IsWindow(hWndWarnings)) return true;
    // The class outlives a destroyed strip, so it is registered only if it is not there yet.
    if (!plat::IsClassRegistered("WarningsClass")) {
        plat::WindowClass wc;
        wc.name = "WarningsClass";
        wc.proc = WarningsProc;
        wc.background = plat::Background::Window;
        if (!plat::RegisterWindowClass(wc)) return false;
    }
    plat::CreateParams p;
    p.className = "WarningsClass";
    p.style = plat::kStyleChild;
    p.x = 0;
    p.y = nYClnt - strip_height();
    p.width = nXClnt / 2;
    p.height = strip_height();
    p.parent = hGlobalWnd;
    hWndWarnings = plat::CreateWindow(p);
    return hWndWarnings != nullptr;
}

void paint(plat::Window* hWnd) {
    plat::Rect dirty;
    plat::DrawContext* dc = plat::BeginPaint(hWnd, &dirty);
    const plat::Rect rc = plat::GetClientRect(hWnd);
    plat::Brush* fill = plat::CreateSolidBrush(kStripColour);
    plat::FillRect(dc, rc, fill);
    // The brush is made anew for each paint and must be given back here, or every repaint would
    // leave one behind.
    plat::DeleteBrush(fill);
    plat::SetBkColor(dc, kStripColour);
    plat::SetTextColor(dc, plat::GetSysColorWindowText());
    plat::ExtTextOutClipped(dc, nXChar, kPadding, rc, warnings_summary(g_warnings));
    plat::EndPaint(hWnd, dc);
}

}  // namespace

std::string warnings_summary(const std::vector<std::string>& warnings) {
    if (warnings.empty()) return "";
    std::string s = std::to_string(warnings.size()) + (warnings.size() == 1 ? " warning" : " warnings");
    s += " (click for the list): ";
    for (size_t i = 0; i < warnings.size(); ++i) s += (i > 0 ? "; " : "") + warnings[i];
    return s;
}

std::string warnings_list_text(const std::vector<std::string>& warnings) {
    std::string s = "What made these figures less trustworthy:\n";
    for (const std::string& w : warnings) s += "\n- " + w;
    return s;
}

void show_run_warnings() { show_warnings(result_record.warnings); }

const std::vector<std::string>& shown_warnings() { return g_warnings; }

void show_warnings(const std::vector<std::string>& warnings) {
    // Read before the list is overwritten: going from some warnings to none must still trigger a
    // layout, so that the view gets its room back.
    const bool wasShown = !g_warnings.empty();
    g_warnings = warnings;
    if (g_warnings.empty()) {
        if (hWndWarnings != nullptr) plat::ShowWindow(hWndWarnings, plat::Show::Hide);
    } else if (make_strip()) {
        plat::ShowWindow(hWndWarnings, plat::Show::Normal);
        plat::InvalidateRect(hWndWarnings, nullptr, true);
    }
    // The view gives the strip its room, or takes it back.
    if (hGlobalWnd != nullptr && (wasShown || !g_warnings.empty()))
        plat::SendMessage(hGlobalWnd, plat::Msg::Size, 0, 0);
    // Comes after the layout, so the strip is painted at its final place.
    if (hWndWarnings != nullptr && !g_warnings.empty()) plat::UpdateWindow(hWndWarnings);
}

int place_warnings_strip(int clientWidth, int clientHeight) {
    if (g_warnings.empty() || hWndWarnings == nullptr) return 0;
    const int h = strip_height();
    // With a client height of 600 and a strip height of 22 the strip starts at y 578.
    plat::MoveWindow(hWndWarnings, 0, clientHeight - h, clientWidth / 2, h, true);
    return h;
}

long WarningsProc(plat::Window* hWnd, plat::Msg uMessage, uintptr_t wParam, intptr_t lParam) {
    switch (uMessage) {
        case plat::Msg::Paint: paint(hWnd); return 0;
        case plat::Msg::LButtonUp:
            if (!g_warnings.empty())
                plat::MessageBox(hGlobalWnd, warnings_list_text(g_warnings), "Warnings", plat::Icon::Information);
            return 0;
        default: return plat::DefWindowProc(hWnd, uMessage, wParam, lParam);
    }
}
