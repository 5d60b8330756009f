// SPDX-License-Identifier: GPL-3.0-or-later
// Scrolling a window of text lines (the results view, Specifics) as a
// desktop user expects: keys and the wheel become the window's own scroll
// messages, and the vertical limit follows the lines it holds.
#pragma once
#include "plat/window.h"

// The largest first line that still fills the window: `lines` drawn from
// the second row on (a line height each), so that the last one is whole.
int lines_scroll_limit(int lines, int clientHeight, int lineHeight);
// Up, Down, Page Up, Page Down, Home and End scroll vertically, Left and
// Right horizontally, through Msg::VScroll and Msg::HScroll; false for a
// key that does not scroll.
bool scroll_by_key(plat::Window* w, plat::Key key);
// One line-step message per line (negative: toward the start), so that a
// turn past an end stops there.
void scroll_by_wheel(plat::Window* w, int lines);
