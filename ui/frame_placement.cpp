// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/frame_placement.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "plat/settings.h"
#include "plat/window.h"

namespace {

const char* const kValue = "FrameGeometry";
const char* const kOrganization = "Shareware";
const char* const kApplication = "Quobrix";

}  // namespace

bool frame_keeps_placement = true;

// Stores left, top, width and height as four decimals: a frame from (100, 50) to (900, 650)
// becomes "100 50 800 600". A rectangle without a positive width and height is not written, so the
// geometry stored earlier stays.
void remember_frame_placement(plat::Window* frame) {
    if (!frame_keeps_placement) return;
    const plat::Rect r = plat::GetNormalWindowRect(frame);
    if (r.width() <= 0 || r.height() <= 0) return;
    plat::SettingsKey* key = plat::OpenSettingsKey(kOrganization, kApplication, plat::SettingsAccess::Write);
    if (key == nullptr) return;
    char text[64];
    std::snprintf(text, sizeof text, "%d %d %d %d", r.left, r.top, r.width(), r.height());
    plat::WriteSettingString(key, kValue, text);
    plat::CloseSettingsKey(key);
}

bool restore_frame_placement(plat::Window* frame) {
    if (!frame_keeps_placement) return false;
    plat::SettingsKey* key = plat::OpenSettingsKey(kOrganization, kApplication, plat::SettingsAccess::Read);
    if (key == nullptr) return false;
    char text[64] = "";
    size_t length = 0;
    // One byte less than the buffer is offered, and the min() below keeps the terminator inside
    // the 64 bytes whatever length comes back.
    const bool found = plat::ReadSetting(key, kValue, text, sizeof text - 1, &length);
    plat::CloseSettingsKey(key);
    if (!found) return false;
    text[std::min(length, sizeof text - 1)] = '\0';
    int x = 0, y = 0, w = 0, h = 0;
    char extra = 0;
    // The trailing %c catches leftovers: "100 50 800 600 x" converts five fields and is refused,
    // while white space at the end still gives four. Widths under 100 and heights under 80 are
    // refused too.
    if (std::sscanf(text, "%d %d %d %d %c", &x, &y, &w, &h, &extra) != 4 || w < 100 || h < 80) return false;
    // A screen that has gone (a laptop off its dock) must not take the frame with it.
    const plat::Size room = plat::GetScreenSize();
    if (!plat::IsPlaceOnAScreen(plat::Rect{x, y, x + w, y + h})) {
        const plat::Rect now = plat::GetWindowRect(frame);
        x = now.left;
        y = now.top;
    }
    // With no known screen size the remembered size stands; otherwise a width of 2560 on a 1920
    // screen becomes 1920.
    if (room.cx > 0 && room.cy > 0) {
        w = std::min(w, room.cx);
        h = std::min(h, room.cy);
    }
    plat::MoveWindow(frame, x, y, w, h, true);
    return true;
}
