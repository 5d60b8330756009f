// SPDX-License-Identifier: GPL-3.0-or-later
// A window class for the layer's tests: its procedure records every message
// (with the rectangle BeginPaint gave for Msg::Paint) and lets the test react.
#pragma once
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "plat/window.h"

namespace qttest {

struct Event {
    plat::Msg msg;
    uintptr_t wParam = 0;
    intptr_t lParam = 0;
    plat::Rect paintRect{};
};

// The test's own reaction; return a value to answer instead of the default
// (which paints nothing, validating the area, and else is DefWindowProc).
using Reaction = std::function<std::optional<long>(plat::Window*, plat::Msg, uintptr_t, intptr_t)>;
void SetReaction(Reaction r);

// Registered on first use; white background, full redraw on resize.
const std::string& RecordingClass();
// Same, light-grey background and no redraw on resize.
const std::string& GreyNoRedrawClass();

plat::Window* Make(uint32_t style, int width, int height, plat::Window* parent = nullptr,
                   const std::string& cls = RecordingClass(), const std::string& caption = "Test");

std::vector<Event> EventsOf(plat::Window* w);
std::vector<plat::Msg> MsgsOf(plat::Window* w);
void ClearEvents(plat::Window* w);
// Every window's Destroy, in order.
std::vector<plat::Window*> DestroyOrder();

}  // namespace qttest
