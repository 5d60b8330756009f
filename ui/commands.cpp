#include "ui/commands.h"

#include "core/driver.h"
#include "core/results_log.h"
#include "mail/settings.h"
#include "plat/menu.h"
#include "resources/quobrix/menu.h"
#include "ui/frame.h"

int isnew = 0;
int override_multi = -1;
int override_long = -1;

namespace {

void choose_test_set(uint32_t value) {
    TestValue = value;
    for (int id = IDM_RUNALL; id <= IDM_RUNVIDEO; ++id)
        plat::CheckMenuItem(hMenu, id, id == IDM_RUNALL + static_cast<int>(value));
}

void new_test(plat::Window* hWnd) {
    if (override_multi >= 0) valueyesno = override_multi;
    if (override_long >= 0) valuelongtest = override_long;
    clear_log();
    nVPos = 0;
    nHPos = 0;
    plat::SetScrollPos(hWnd, plat::Bar::Vertical, 0, true);
    plat::SetScrollPos(hWnd, plat::Bar::Horizontal, 0, true);
    plat::InvalidateRect(hWnd, nullptr, true);
    isnew = 1;
    GoMain(hWnd);
}

}  // namespace

void open_dropped_file(const char*) {}

void Command(plat::Window* hWnd, int wCmd, intptr_t) {
    switch (wCmd) {
        case IDM_NEW: new_test(hWnd); break;
        case IDM_EXIT: plat::DestroyWindow(hGlobalWnd); break;
        case IDM_RUNALL: choose_test_set(0); break;
        case IDM_RUNCPU: choose_test_set(1); break;
        case IDM_RUNDISK: choose_test_set(2); break;
        case IDM_RUNVIDEO: choose_test_set(3); break;
        default: break;
    }
}
