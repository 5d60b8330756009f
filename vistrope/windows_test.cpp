// SPDX-License-Identifier: GPL-3.0-or-later
// Test 5, window invocation: 100 overlapping child windows with captions
// created one by one from this thread and destroyed again, the whole stack
// shown and repainted, newest first, at every step.
#include <cstdio>
#include <string>

#include "plat/clock.h"
#include "vistrope/frame.h"
#include "vistrope/hooks.h"

namespace {
// Builds a cascade of child windows from a test thread, then takes it down newest first, storing
// the elapsed milliseconds in times.elapsed5 before it hands over to stage 6. Creation and
// destruction are called from this thread, while showing goes through show_and_update onto the UI
// thread. Each pass over i re-shows the windows from i down to 0, so the cost grows with the
// stack: 5050 shows going up and 5050 coming down, 10100 in all.
plat::Window* hwnds[100];
int shown = 0;  // windows shown and updated, for the trace

void show(plat::Window* w) {
    show_and_update(w);
    ++shown;
}
}  // namespace

uint32_t WindwDraw(void*) {
    const plat::Rect rect = plat::GetClientRect(hwndParent);
    const int width = rect.right / 2, height = rect.bottom / 2;
    int x = 0, y = 0;
    int created = 0, destroyed = 0;
    shown = 0;
    const uint32_t start = plat::ClockMs();
    for (int i = 0; i < 100; ++i) {
        char title[32];
        std::snprintf(title, sizeof title, "Window #%d", i + 1);
        x = x + rect.right / 30;
        // Restarting at i rather than 0 offsets each new cascade from the last. In a 1024 by 768
        // client area the step is 34 and the width 512, so i = 15 reaches x = 544, wraps to 15,
        // and lands at y = 19.
        if (x + width >= rect.right) {
            x = i;
            y = 0;
        }
        y = y + rect.bottom / 40;
        if (y + height >= rect.bottom) {
            x = i;
            y = 0;
        }
        plat::CreateParams p;
        p.className = "QUOBRIXCHILD";
        p.caption = title;
        p.style = plat::kStyleChild | plat::kStyleVisible | plat::kStyleClipChildren | plat::kStyleCaption |
                  plat::kStyleSysMenu | plat::kStyleThickFrame | plat::kStyleMinimizeBox | plat::kStyleMaximizeBox;
        p.x = x;
        p.y = y;
        p.width = width;
        p.height = height;
        p.parent = hwndParent;
        hwnds[i] = plat::CreateWindow(p);
        if (hwnds[i]) ++created;
        for (int j = i; j >= 0; --j) show(hwnds[j]);
    }
    hook_shot(6);
    if (tracing() && plat::IsWindow(hwnds[99])) hook_note(("newest \"" + plat::GetWindowText(hwnds[99]) + "\"").c_str());
    for (int i = 99; i >= 0; --i) {
        for (int j = i; j >= 0; --j) show(hwnds[j]);
        if (plat::DestroyWindow(hwnds[i])) ++destroyed;
    }
    times.elapsed5 = static_cast<int32_t>(plat::ClockMs() - start);
    if (tracing()) {
        char note[100];
        std::snprintf(note, sizeof note, "work windows created %d destroyed %d shown %d", created, destroyed, shown);
        hook_note(note);
    }
    plat::InvalidateRect(hwndParent, nullptr, true);
    // Stays last: the send returns only after stage 6 has been entered, so the timing and the
    // trace note must already be recorded.
    advance_stage(6, 0);
    return 0;
}
