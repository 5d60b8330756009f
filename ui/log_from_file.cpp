// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/log_from_file.h"

#include <climits>

#include "common/results_log.h"
#include "results/line_split.h"
#include "ui/frame.h"

void append_result_lines(plat::Window* hWnd, char* bytes, size_t size) {
    num = 0;
    // A line that lands below the window's last line would be repainted to
    // the same picture: only lines that show are appended with a repaint,
    // and one repaint at the end brings the painted range up to date. A
    // long file thus opens in seconds, not minutes.
    int shown = INT_MAX;
    if (hWnd != nullptr && nYChar > 0) shown = nVPos + plat::GetClientRect(hWnd).height() / nYChar + 1;
    struct Target {
        plat::Window* window;
        int shown;
    } target{hWnd, shown};
    split_result_lines(
        bytes, size,
        [](const char* text, void* context) {
            auto* t = static_cast<Target*>(context);
            output_string(num < t->shown ? t->window : nullptr, text);
        },
        &target);
    if (hWnd != nullptr) {
        plat::InvalidateRect(hWnd, nullptr, false);
        plat::UpdateWindow(hWnd);
    }
}
