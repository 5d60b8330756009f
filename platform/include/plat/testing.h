// Test driving and fault injection: what a user does, made by hand, and
// failures that are hard to bring about for real. Defined in the library
// plat_testing (platform/testing/), which the tests link and the programs
// do not; the layer's other headers hold what the programs use.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "plat/dialog.h"
#include "plat/gl.h"
#include "plat/localtime.h"
#include "plat/menu.h"
#include "plat/window.h"

namespace plat {

// ---- what a user does ----
// Click a button (a radio button is checked, its group cleared, then
// Clicked is reported), type a new text into an edit, press Enter or
// Escape, click the close box.
bool ClickDlgItem(Dialog* dlg, int id);
// Lays out the box the layer shows for `text` under `caption` (not shown)
// and says whether it is wide enough for the caption in its title bar.
bool MessageBoxHoldsItsCaption(const std::string& text, const std::string& caption);
bool TypeDlgItemText(Dialog* dlg, int id, const std::string& text);
enum class DialogKey { Enter, Escape };
bool PressDialogKey(Dialog* dlg, DialogKey key);
bool ClickDialogCloseBox(Dialog* dlg);
// Delivers the command of item `id` as if the user had chosen it.
bool TriggerMenuItem(Menu* m, int id);
// As if the user clicked row `index`: selects it and notifies.
bool ListBoxClickRow(Window* list, int index);

// ---- failures on demand ----
// The next `count` AllocatePages calls fail (0 turns it off).
void FailNextPageAllocations(int count);
// The next `count` CreateThread calls fail (0 turns it off).
void FailNextThreadCreations(int count);
// Every write of the value `name` fails as a full disk would (empty: writes
// behave normally again).
void FailSettingsWrites(const std::string& name);
// A second process that connects to pipe `name` as user `uid` and waits for
// the server's answer. Returns 1 when the server refused it (closed the
// connection without a byte), 0 when it was served, -1 when the connection
// could not be made (needs root).
int ConnectAsOtherUserForTests(const std::string& name, uint32_t uid, uint32_t timeoutMs);

// ---- clocks and displays made to order ----
// While a source is set, ClockMs returns what it returns instead of the
// wall clock (nullptr restores the wall clock).
void SetClockSource(uint32_t (*source)());
// Makes GetLocalTime report `*t`; null restores the real clock.
void SetLocalTimeOverride(const LocalTime* t);
// The library file a name stands for; an empty file restores the default.
void SetGLLibraryFile(const std::string& name, const std::string& file);
// Makes DescribePixelFormat report `d` for every format (nullptr: off), so
// that the palette code of true-colour displays can be reached.
void OverridePixelFormatDescription(const PixelFormatDescriptor* d);
// The pixels of the window's OpenGL surface as the display holds them;
// false when the window has no surface.
bool GrabGLSurface(Window* w, SurfacePixels* out);

}  // namespace plat

// ---- reaching into the widgets ----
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
