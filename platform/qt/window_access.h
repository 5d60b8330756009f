// SPDX-License-Identifier: GPL-3.0-or-later
// Private access to a window's widgets for the other units of the Qt back end.
#pragma once
#include <cstdint>

#include "plat/geometry.h"

class QWidget;

namespace plat {
struct Window;
namespace qt {

// The window's top-level widget (its frame), or nullptr for no or a destroyed window.
QWidget* TopLevelWidget(Window* w);

// The native window of the window's top-level frame on an X display, with
// where the client area lies inside it; false without one (any thread).
struct NativePlace {
    uint64_t xwindow = 0;
    Point clientOffset;
    Size clientSize;
};
bool NativePlaceOf(Window* w, NativePlace* out);
// The outer edges, a window manager's frame included, of a native top-level
// window on the screen, asked of the X server (any thread); empty without one.
Rect NativeFrameRect(uint64_t xwindow);

// Moves, and if need be shrinks, a top-level widget so that it lies on the
// screen (GetScreenSize's, at the origin, when that is overridden), with room
// for a window manager's frame (user-interface thread).
void KeepOnScreen(QWidget* top);

}  // namespace qt
}  // namespace plat
