// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/frame.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "common/results_log.h"
#include "common/run_stop.h"
#include "core/harness.h"
#include "plat/draw.h"
#include "plat/instance.h"
#include "plat/msgbox.h"
#include "plat/process.h"
#include "plat/thread.h"
#include "resources/quobrix/icon.h"
#include "resources/quobrix/menu.h"
#include "resources/quobrix/strings.h"
#include "ui/commands.h"
#include "ui/frame_placement.h"
#include "ui/known_results.h"
#include "ui/results_view.h"
#include "ui/warnings_strip.h"

// Sets up the main window and answers its messages. Init registers the window classes and creates
// the frame; during that creation WndProc calls on_create, which makes the arena and the results
// view as a child. Later Size messages lay out view, warnings strip and comparison list from the
// shared font metrics and scroll positions, and menu commands go on to Command. A close during a
// run is only noted, and carried out once the command that ran it has returned.
int nXChar = 0, nYChar = 0, nCaps = 0, nMaxWidth = 0;
int nVMax = 0, nHMax = 0, nVPos = 0, nHPos = 0;
char CurrentFile[512] = "Quobrix";
// The untitled caption, copied from CurrentFile in on_create and put back whenever a document is
// closed or a new test begins.
char oldfile[512] = "";
int listboxactive = 0;
char szAppName[10] = "";
char szTitle[20] = "";
char szClassName[15] = "";

void compute_scroll_limits(int clientWidth, int clientHeight, int lineHeight, int maxWidth, int* vmax, int* hmax) {
    // A zero line height (metrics never measured) or a zero width (a
    // minimised frame) drops the term that would divide by it.
    int pageLines = lineHeight > 0 ? clientHeight / lineHeight : 0;
    int v = clientHeight + 2 - pageLines;
    *vmax = v > 0 ? v : 0;
    int widthTerm = clientWidth > 0 ? (maxWidth - clientWidth / 2) / clientWidth : 0;
    int h = 64 + widthTerm / 2;
    *hmax = h > 0 ? h : 0;
}

bool measure_char_metrics(plat::Window* hWnd, CharMetrics* m) {
    plat::DrawContext* dc = plat::GetDC(hWnd);
    // On failure *m is left untouched, so callers must check the result before reading it.
    if (dc == nullptr) return false;
    plat::TextMetrics tm = plat::GetTextMetrics(dc);
    plat::ReleaseDC(hWnd, dc);
    m->xchar = tm.aveCharWidth;
    m->ychar = tm.height + tm.externalLeading;
    // A capital is half as wide again in a variable-pitch font.
    m->caps = (tm.variablePitch ? 3 : 2) * m->xchar / 2;
    // With an average width of 8, a variable-pitch font gives capitals of 12 and a line of 480 +
    // 216 = 696; a fixed-pitch one gives 8 and 624.
    m->maxwidth = 60 * m->xchar + 18 * m->caps;
    return true;
}

namespace {

// strncpy writes no terminator when the source fills the space, so the last byte is set by hand: a
// 10-byte array keeps at most 9 characters. The size must be at least 1.
void copy_string(char* dst, size_t size, const char* src) {
    std::strncpy(dst, src, size - 1);
    dst[size - 1] = '\0';
}

void measure_font(plat::Window* hWnd) {
    CharMetrics m;
    // The metrics keep their earlier values on failure, zeros at the start, which
    // compute_scroll_limits allows for.
    if (!measure_char_metrics(hWnd, &m)) return;
    nXChar = m.xchar;
    nYChar = m.ychar;
    nCaps = m.caps;
    nMaxWidth = m.maxwidth;
}

long on_create(plat::Window* hWnd) {
    heap = plat::CreateArena();
    if (heap == nullptr) {
        plat::MessageBox(hWnd, "Allocation Error!", "Memory Exception", plat::Icon::Exclamation);
        plat::ExitProcess(1);
    }
    forget_log_storage();
    plat::Rect rc = plat::GetClientRect(hWnd);
    nXClnt = rc.width();
    nYClnt = rc.height();
    // The view paints its lines while it is created: their rows need the
    // line height first.
    measure_font(hWnd);
    plat::CreateParams view;
    view.className = "NewClass";
    view.caption = "Click Menu Item 'New Test' to Begin";
    view.style = plat::kStyleChild | plat::kStyleVisible | plat::kStyleClipChildren | plat::kStyleCaption |
                 plat::kStyleVScroll | plat::kStyleHScroll | plat::kStyleAcceptFiles;
    view.x = 0;
    view.y = 0;
    view.width = rc.width() / 2;
    view.height = rc.height();
    view.parent = hWnd;
    hWndClient = plat::CreateWindow(view);
    plat::ShowWindow(hWndClient, plat::Show::Normal);
    plat::UpdateWindow(hWndClient);
    // The tick is what lets WndProc notice that the comparison list's window has gone; on_close
    // stops the timer by the same number.
    if (!plat::SetTimer(hWnd, 100, 500)) return 0;
    // No file can have been opened yet, so CurrentFile still holds the untitled caption.
    std::memcpy(oldfile, CurrentFile, sizeof oldfile);
    plat::CheckMenuItem(hMenu, IDM_RUNALL, true);
    return 0;
}

void on_size(plat::Window* hWnd) {
    plat::Rect rc = plat::GetClientRect(hWnd);
    nXClnt = rc.width();
    nYClnt = rc.height();
    // The view's vertical limit follows its lines (the view keeps it); the
    // frame's own bar gets the one made from its size.
    int frameVMax = 0;
    compute_scroll_limits(nXClnt, nYClnt, nYChar, nMaxWidth, &frameVMax, &nHMax);
    plat::SetScrollRange(hWnd, plat::Bar::Vertical, 0, frameVMax, false);
    // Only the position shown on the frame's bar is limited here; nVPos belongs to the view and
    // keeps its value.
    plat::SetScrollPos(hWnd, plat::Bar::Vertical, std::min(nVPos, frameVMax), true);
    if (nHPos > nHMax) nHPos = nHMax;
    if (hWndClient != nullptr) {
        const int strip = place_warnings_strip(nXClnt, nYClnt);  // 0 while no warnings are shown
        // The view takes the left half above the strip: a 1000 by 700 client area with a strip of
        // 40 gives it 500 by 660.
        plat::MoveWindow(hWndClient, 0, 0, nXClnt / 2, nYClnt - strip, true);
        plat::UpdateWindow(hWndClient);
        plat::SetScrollRange(hWndClient, plat::Bar::Horizontal, 0, nHMax, false);
        plat::SetScrollPos(hWndClient, plat::Bar::Horizontal, nHPos, true);
    }
    if (listboxactive == 1) place_known_results_list(nXClnt, nYClnt);
}

void on_close(plat::Window* hWnd) {
    // The placement has to be read while the window still exists.
    remember_frame_placement(hWnd);
    plat::DestroyArena(heap);
    // A null heap also marks the frame as closed: WndProc tests it so that this teardown runs
    // once, though both Close and Destroy lead here.
    heap = nullptr;
    forget_log_storage();
    plat::KillTimer(hWnd, 100);
    plat::PostQuitMessage(0);
}

}  // namespace

namespace {
int close_after_run = 0;  // the close box was clicked during a run
}

long WndProc(plat::Window* hWnd, plat::Msg uMessage, uintptr_t wParam, intptr_t lParam) {
    // Set on every message, so that code called during creation already finds the frame, before
    // CreateWindow has returned it to Init.
    hGlobalWnd = hWnd;
    switch (uMessage) {
        case plat::Msg::Create: return on_create(hWnd);
        case plat::Msg::Size: on_size(hWnd); return 0;
        case plat::Msg::Timer:
            // Without this, on_size would go on placing a list that no longer exists.
            if (listboxactive == 1 && !plat::IsWindow(hWndList)) listboxactive = 0;
            return 0;
        case plat::Msg::Command:
            // The handlers get the results view, not the frame, as their window.
            Command(hWndClient, static_cast<int>(wParam & 0xFFFF), lParam);
            // A run takes place inside Command, and its waits let a Close message in. That one
            // only sets the flag; here, with the run off the stack, the close is sent again and
            // goes through.
            if (close_after_run != 0 && run_in_progress == 0) {
                close_after_run = 0;
                WndProc(hWnd, plat::Msg::Close, 0, 0);
            }
            return 0;
        case plat::Msg::KeyDown:
            if (static_cast<plat::Key>(wParam) == plat::Key::Escape) ask_to_stop_run(hWnd);
            return 0;
        case plat::Msg::DropFiles: {
            const auto* files = reinterpret_cast<const std::vector<std::string>*>(lParam);
            // Of several files dropped together only the first is opened.
            if (files != nullptr && !files->empty()) open_dropped_file(files->front().c_str());
            return 0;
        }
        case plat::Msg::Close:
            if (run_in_progress != 0) {
                close_after_run = 1;
                return 0;
            }
            [[fallthrough]];
        case plat::Msg::Destroy:
            if (heap != nullptr) on_close(hWnd);
            // Destroy means the window is already going, so only Close has to destroy it.
            if (uMessage == plat::Msg::Close) plat::DestroyWindow(hWnd);
            return 0;
        default: return plat::DefWindowProc(hWnd, uMessage, wParam, lParam);
    }
}

int RegisterMyClass() {
    // One structure serves all four classes: whatever is not set again, such as the icon, carries
    // over to the next registration.
    plat::WindowClass wc;
    wc.icon = "QUOBRIX";
    wc.redrawOnResize = true;
    wc.name = szAppName;
    wc.proc = WndProc;
    wc.background = plat::Background::Window;
    plat::RegisterWindowClass(wc);
    wc.name = "NewClass";
    wc.proc = NewProc;
    plat::RegisterWindowClass(wc);
    wc.name = "ScrollClass";
    wc.proc = ResultsProc;
    plat::RegisterWindowClass(wc);
    wc.name = "Scroller";
    wc.proc = ScrollProc;
    wc.background = plat::Background::LightGrey;
    return plat::RegisterWindowClass(wc) ? 1 : 0;
}

namespace {
void bring_first_copy_forward() {
    // A later copy may call while this one has no frame yet, since listening starts before the
    // window is created.
    if (hGlobalWnd == nullptr) return;
    plat::Window* popup = plat::GetLastActivePopup(hGlobalWnd);
    plat::BringToFront(hGlobalWnd);
    // Raised after the frame, so that an open dialog ends up in front of it.
    if (popup != hGlobalWnd) plat::BringToFront(popup);
}
}  // namespace

int Init(bool singleInstance) {
    // These names come first because the startup lock, the search for a first copy and the window
    // classes use them.
    copy_string(szAppName, sizeof szAppName, LoadResString(10));
    copy_string(szTitle, sizeof szTitle, LoadResString(20));
    copy_string(szClassName, sizeof szClassName, LoadResString(30));

    plat::StartupLock* lock = nullptr;
    if (singleInstance) {
        lock = plat::AcquireStartupLock(szClassName, 10000);
        if (lock == nullptr) return 0;
        // Another copy's frame lives in another process: ask it over the
        // runtime socket to come forward.
        if (plat::SignalFirstInstance(szAppName)) {
            plat::ReleaseStartupLock(lock);
            return 0;
        }
    }
    register_quobrix_icon();
    if (RegisterMyClass() == 0) {
        if (lock != nullptr) plat::ReleaseStartupLock(lock);
        return 0;
    }
    // Listening starts before the lock is released; otherwise a copy starting in between would
    // find nobody and open a second frame.
    if (singleInstance) plat::ListenForLaterInstances(szAppName, bring_first_copy_forward);
    if (lock != nullptr) plat::ReleaseStartupLock(lock);
    plat::SetCurrentThreadPriority(plat::Priority::AboveNormal);
    // The run stays on this thread; its waits keep the windows painted and
    // answer the window manager.
    plat::KeepWindowsAliveDuringWaits(true);

    // The menu must exist before the frame, because on_create already ticks an item in it.
    hMenu = plat::LoadMenu(kMainMenu, kMainMenuRows);
    plat::CreateParams p;
    p.className = szAppName;
    p.caption = szTitle;
    p.style = plat::kStyleOverlapped | plat::kStyleAcceptFiles | plat::kStyleDialogFrame;
    p.x = 0;
    p.y = 0;
    p.menu = hMenu;
    plat::Window* w = plat::CreateWindow(p);
    if (w == nullptr) return 0;
    hGlobalWnd = w;
    // Done before the window is shown, so that it does not appear at 0, 0 first and then jump.
    restore_frame_placement(w);
    plat::ShowWindow(w, plat::Show::Normal);
    plat::UpdateWindow(w);
    return 1;
}
