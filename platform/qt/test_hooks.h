// What a user does with the mouse, for the layer's own tests: these reach
// into the widgets so that tests need no toolkit headers. Not for programs.
#pragma once
#include <string>
#include <vector>

#include "plat/menu.h"
#include "plat/window.h"

namespace plat::testhooks {

enum class ScrollAction { LineUp, LineDown, PageUp, PageDown, ToMinimum, ToMaximum };
// Clicks the bar (arrow, trough or Home/End); false without such a bar.
bool ClickScrollBar(Window* w, Bar bar, ScrollAction action);
// Presses the thumb, drags it to `pos`, and (with `release`) lets it go.
bool DragScrollThumb(Window* w, Bar bar, int pos, bool release);
// Where the bar's thumb is drawn; -1 without a bar.
int ScrollThumbPosition(Window* w, Bar bar);
bool ScrollBarShown(Window* w, Bar bar);

// Drops local files onto the client area.
bool DropFiles(Window* w, const std::vector<std::string>& paths);
// Clicks the close box of the window's frame (or inner frame).
bool ClickCloseBox(Window* w);

// Whether the window's frame shows an icon of its own.
bool HasWindowIcon(Window* w);
// The icon the window's frame (or inner frame) shows, at 32 x 32.
bool WindowIconPixels(Window* w, SurfacePixels* out);

// How often the client widget has copied the image to the screen.
int SurfacePaintCount(Window* w);

// Answers the next modal dialog the program opens (accepts or rejects it
// once it shows) and tells what it offered: its class, and for a print
// dialog whether it let the user print to a file, a page range or a selection.
struct ModalDialogSeen {
    std::string className;
    bool printToFile = false, pageRange = false, selection = false;
};
void AnswerNextModalDialog(bool accept, ModalDialogSeen* seen);

// Chooses a menu item, as a click or its shortcut does.
bool TriggerMenuItem(Menu* m, int id);

// The label and shortcut shown for a menu item.
std::string MenuItemLabel(Menu* m, int id);
std::string MenuItemShortcut(Menu* m, int id);

}  // namespace plat::testhooks
