// SPDX-License-Identifier: GPL-3.0-or-later
// vistrope's frame: start-up, the windows, the creation of every test thread
// (all suspended), the test sequencer driven by the stage number and the
// size notification (both read the stage table, vistrope/stages.h),
// shutdown and error reporting.
#include <cstdio>

#include "plat/app.h"
#include "plat/error.h"
#include "plat/memory.h"
#include "plat/msgbox.h"
#include "plat/process.h"
#include "plat/uithread.h"
#include "resources/vistrope/bitmaps.h"
#include "resources/vistrope/strings.h"
#include "vistrope/frame.h"
#include "vistrope/glstuff/gl3d.h"
#include "vistrope/hooks.h"
#include "vistrope/random.h"
#include "vistrope/stages.h"

plat::Window* hwndParent = nullptr;
plat::Window* ghWnd = nullptr;
plat::Window* hwndChild[4] = {};
plat::Rect crect = {0, 0, 1024, 768};

std::atomic<int> GlobalWindowSize{0};
std::atomic<int> figureGridPlaced{0};
std::atomic<int> bTerminate{0};
std::atomic<int> count{0};
std::atomic<int> iState[4];
std::atomic<int> iRectCount[4];
std::atomic<int> iCurveCount[4];
std::atomic<int> iRandSeed{0};
std::atomic<int> iSender{0};
std::atomic<int> frame_ready{0};
std::atomic<uint32_t> start1{0}, start3{0};

plat::Pipe* hPipeRead = nullptr;
plat::Thread* pipeThread = nullptr;
plat::Thread* pipeThread2 = nullptr;
plat::Thread* hThread[4] = {};
plat::Thread* t = nullptr;
plat::Thread* t2[4] = {};
plat::Thread* t3 = nullptr;
plat::Thread* t4 = nullptr;
plat::Thread* t5 = nullptr;
int dwThreadData[4] = {0, 1, 2, 3};
int data2[4] = {0, 1, 2, 3};
int data = 0;

std::atomic<int> nXChar{0}, nYChar{0}, nCaps{0}, nMaxWidth{0};
int nXClnt = 0, nYClnt = 0, nVPos = 0, nVMax = 0, nHPos = 0, nHMax = 0, nVInc = 0;

std::atomic<plat::Palette*> ghPalette{nullptr};
plat::Palette* ghpalOld = nullptr;

namespace {

char szAppName[64];
char szTitle[64];

constexpr uint32_t kEndWaitMs = 5000;  // for a test thread asked to end

const char* const kChildClass = "QUOBRIXCHILD";

// Ends a test's threads: asks each to stop, waits for them, and releases the
// handles. The one that sent the notification waits inside its send for this
// very handler: it is neither waited for nor stopped inside its own request
// (which would hand it back while this handler still runs for it); its send
// returns when the handler is done, and nothing follows the send but its end.
void end_threads(plat::Thread** threads, int n, int sender) {
    for (int i = 0; i < n; ++i)
        if (threads[i] && i != sender) plat::TerminateThread(threads[i], 0);
    for (int i = 0; i < n; ++i) {
        if (!threads[i]) continue;
        if (i != sender) plat::WaitForThread(threads[i], kEndWaitMs);
        plat::CloseThread(threads[i]);
        threads[i] = nullptr;
    }
}

void set_title(plat::Window* hwnd, const char* title) {
    plat::SetWindowText(hwnd, title);
    plat::UpdateWindow(hwnd);
}

plat::Thread* make_thread(plat::ThreadProc proc, void* arg, plat::Priority priority) {
    plat::Thread* th = plat::CreateThread(proc, arg, true);
    if (th && priority != plat::Priority::Normal) plat::SetThreadPriority(th, priority);
    return th;
}

// Makes the threads of a group, suspended; false when one could not be made.
bool make_group(TestThreads& g) {
    for (int i = 0; i < g.count; ++i) {
        if (g.args) g.args[i] = i;
        g.handles[i] = make_thread(g.proc, g.args ? &g.args[i] : nullptr, g.priority);
        if (g.handles[i] == nullptr) {
            if (g.reportFailure) ShowErrorMsg();
            return false;
        }
    }
    return true;
}

}  // namespace

void advance_stage(int stage, int sender) {
    iSender.store(sender);
    GlobalWindowSize.store(stage);
    plat::SendMessage(hwndParent, plat::Msg::Size, 0, 0);
}

void show_and_update(plat::Window* w) {
    plat::RunOnUiThread([w] {
        plat::ShowWindow(w, plat::Show::Normal);
        plat::UpdateWindow(w);
    });
}

void ShowErrorMsg() {
    plat::MessageBox(hwndParent, plat::ErrorText(plat::GetLastError()), "Operation Failed", plat::Icon::Exclamation);
}

void ClearChildWindows() {
    for (plat::Window* w : hwndChild) {
        plat::Rect r = plat::GetClientRect(w);
        plat::DrawContext* dc = plat::GetDC(w);
        if (!plat::IsWindow(w) || dc == nullptr) {
            plat::ReleaseDC(w, dc);
            return;
        }
        plat::Brush* old = plat::SelectBrush(dc, plat::GetStockBrush(plat::StockBrush::White));
        plat::FillRect(dc, r, plat::GetStockBrush(plat::StockBrush::White));
        plat::SelectBrush(dc, old);
        plat::ReleaseDC(w, dc);
    }
}

int Main_OnCreate(plat::Window* hwnd) {
    plat::SetWindowText(hwnd, "QUOBRIX Figure Drawing Test");
    plat::UpdateWindow(hwnd);

    pipeThread = plat::CreateThread(PipeThread, nullptr, true);
    if (pipeThread == nullptr) {
        ShowErrorMsg();
        return 0;
    }
    plat::SetThreadPriority(pipeThread, plat::Priority::BelowNormal);
    plat::ResumeThread(pipeThread);

    for (int i = 0; i < 4; ++i) {
        iRectCount[i].store(0);
        iCurveCount[i].store(0);
    }
    for (int g = 0; g < kTestThreadGroups; ++g)
        if (!make_group(*kTestThreads[g])) return 0;

    plat::DrawContext* dc = plat::GetDC(hwnd);
    plat::TextMetrics tm = plat::GetTextMetrics(dc);
    plat::ReleaseDC(hwnd, dc);
    nXChar.store(tm.aveCharWidth);
    nYChar.store(tm.height + tm.externalLeading);
    nCaps.store(tm.variablePitch ? nXChar.load() * 3 / 2 : nXChar.load());
    nMaxWidth.store(40 * nXChar.load() + 18 * nCaps.load());
    return 1;
}

// The test sequencer: a size notification does what the row of the stage in
// hand says.
void Main_OnSize(plat::Window* hwnd, int, int cxClient, int cyClient) {
    if (cxClient == 0 && cyClient == 0) {
        plat::Rect r = plat::GetClientRect(hwnd);
        cxClient = r.right;
        cyClient = r.bottom;
    }
    nXClnt = cxClient;
    nYClnt = cyClient;
    const int stage = GlobalWindowSize.load();
    // From stage 2 on a notification ends the last stage's threads, and the
    // waits for them serve other threads' requests, one of which may resize
    // this window. A notification for the stage already in hand brings
    // nothing new and must not end (and release) the same threads a second
    // time under the first; a later stage's goes ahead as before.
    static int stageInHand = -1;
    if (stage >= 2 && stage == stageInHand) return;
    struct InHand {
        int outer;
        explicit InHand(int s) : outer(stageInHand) { stageInHand = s; }
        ~InHand() { stageInHand = outer; }
    } inHand(stage);
    hook_stage_entered(stage, hwnd);
    const Stage* row = find_stage(stage);
    if (row == nullptr) return;
    if (TestThreads* last = row->ends) end_threads(last->handles, last->count, last->count > 1 ? iSender.load() : 0);
    if (row->layout) row->layout(hwnd, cxClient, cyClient);
    if (row->caption) set_title(hwnd, row->caption);
    if (row->settle) row->settle(hwnd);
    if (row->trimHeap) plat::TrimHeap();
    if (TestThreads* now = row->starts)
        for (int i = 0; i < now->count; ++i) plat::ResumeThread(now->handles[i]);
}

void Main_OnDestroy(plat::Window*) {
    bTerminate.store(1);
    if (pipeThread2) plat::TerminateThread(pipeThread2, 0);
    plat::PostQuitMessage(0);
}

long Main_WndProc(plat::Window* hwnd, plat::Msg msg, uintptr_t wParam, intptr_t lParam) {
    switch (msg) {
        case plat::Msg::Create:
            return Main_OnCreate(hwnd) ? 0 : -1;
        case plat::Msg::Size:
            Main_OnSize(hwnd, 0, static_cast<int>(wParam & 0xFFFF), static_cast<int>(lParam & 0xFFFF));
            return 0;
        case plat::Msg::Destroy:
            Main_OnDestroy(hwnd);
            return 0;
        case plat::Msg::VScroll:
            Main_Vscroll(hwnd, static_cast<plat::ScrollCode>(wParam), static_cast<int>(lParam));
            return 0;
        case plat::Msg::PaletteChanged:
            return Main_PaletteChange(hwnd, reinterpret_cast<plat::Window*>(wParam));
        case plat::Msg::QueryNewPalette:
            return static_cast<uint16_t>(Main_QueryPalette(hwnd));
        default:
            return plat::DefWindowProc(hwnd, msg, wParam, lParam);
    }
}

long Thread_WndProc(plat::Window* hwnd, plat::Msg msg, uintptr_t wParam, intptr_t lParam) {
    return plat::DefWindowProc(hwnd, msg, wParam, lParam);
}

int CreateWindows() {
    plat::CreateParams p;
    p.className = szAppName;
    p.caption = szTitle;
    p.style = plat::kStyleOverlapped | plat::kStyleClipChildren;
    p.x = 0;
    p.y = 0;
    p.width = crect.right;
    p.height = crect.bottom;
    plat::Window* w = plat::CreateWindow(p);
    if (w == nullptr) return 0;
    hwndParent = w;
    ghWnd = w;
    for (int i = 0; i < 4; ++i) {
        plat::CreateParams c;
        c.className = kChildClass;
        c.style = plat::kStyleChild | plat::kStyleVisible | plat::kStyleBorder | plat::kStyleClipChildren;
        c.x = 0;
        c.y = 0;
        c.width = 0;
        c.height = 0;
        c.parent = hwndParent;
        hwndChild[i] = plat::CreateWindow(c);
        if (hwndChild[i] == nullptr) return 0;
    }
    return 1;
}

int InitializeApp() {
    std::snprintf(szAppName, sizeof szAppName, "%s", LoadVisString(100));
    std::snprintf(szTitle, sizeof szTitle, "%s", LoadVisString(200));
    vsrand(static_cast<uint32_t>(iRandSeed.fetch_add(1)));
    register_vistrope_bitmaps();

    plat::WindowClass main;
    main.name = szAppName;
    main.proc = Main_WndProc;
    main.background = plat::Background::White;
    if (!plat::RegisterWindowClass(main)) return 0;
    plat::WindowClass child;
    child.name = kChildClass;
    child.proc = Thread_WndProc;
    child.background = plat::Background::White;
    if (!plat::RegisterWindowClass(child)) return 0;

    for (auto& s : iState) s.store(200);
    plat::SetCurrentThreadPriority(plat::Priority::AboveNormal);
    if (!CreateWindows()) return 0;
    frame_ready.store(1);
    plat::NotifyWaiters();

    plat::ShowWindow(hwndParent, plat::Show::Normal);
    plat::UpdateWindow(hwndParent);
    // The first size notification after showing lays out stage 0; the
    // layer delivered its own before the figure windows existed.
    plat::Rect r = plat::GetClientRect(hwndParent);
    plat::SendMessage(hwndParent, plat::Msg::Size, static_cast<uintptr_t>(r.right), r.bottom);
    return 1;
}

int vistrope_main(int argc, char** argv) {
    // A quobrix that is killed takes its vistrope with it.
    plat::EndWithParent();
    plat::AppOptions options;
    if (!plat::InitApp(argc, argv, options)) return 0;
    read_hooks();
    if (!InitializeApp()) {
        plat::MessageBeep();
        plat::ExitProcess(0);
    }
    int code = plat::RunMessageLoop();
    // Test threads still running end with the program, without destructors.
    plat::ExitProcess(code);
}
