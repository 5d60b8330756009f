// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/line_scrolling.h"

#include <cstdlib>

// Works out how far a window of text lines may scroll, and turns keys and wheel turns into scroll
// messages to that window. No position is kept here: the window's own handler moves it and applies
// the limits.
int lines_scroll_limit(int lines, int clientHeight, int lineHeight) {
    const int rows = lineHeight > 0 ? clientHeight / lineHeight : 0;
    const int limit = lines + 1 - rows;
    return limit > 0 ? limit : 0;
}

namespace {
void send(plat::Window* w, plat::Msg msg, plat::ScrollCode code) {
    plat::SendMessage(w, msg, static_cast<uintptr_t>(code), 0);
}
}  // namespace

bool scroll_by_key(plat::Window* w, plat::Key key) {
    using plat::Msg;
    using SC = plat::ScrollCode;
    switch (key) {
        case plat::Key::Up: send(w, Msg::VScroll, SC::LineUp); return true;
        case plat::Key::Down: send(w, Msg::VScroll, SC::LineDown); return true;
        case plat::Key::PageUp: send(w, Msg::VScroll, SC::PageUp); return true;
        case plat::Key::PageDown: send(w, Msg::VScroll, SC::PageDown); return true;
        case plat::Key::Home: send(w, Msg::VScroll, SC::Top); return true;
        case plat::Key::End: send(w, Msg::VScroll, SC::Bottom); return true;
        case plat::Key::Left: send(w, Msg::HScroll, plat::kLineLeft); return true;
        case plat::Key::Right: send(w, Msg::HScroll, plat::kLineRight); return true;
        default: return false;
    }
}

void scroll_by_wheel(plat::Window* w, int lines) {
    const plat::ScrollCode code = lines < 0 ? plat::ScrollCode::LineUp : plat::ScrollCode::LineDown;
    // -3 sends three LineUp messages; 0 sends none.
    for (int i = std::abs(lines); i > 0; --i) send(w, plat::Msg::VScroll, code);
}
