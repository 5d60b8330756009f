// SPDX-License-Identifier: GPL-3.0-or-later
// Test driving and fault injection: what a user does, made by hand, and
// failures that are hard to bring about for real. Defined in the library
// plat_testing (platform/testing/), which the tests link and the programs
// do not; the layer's other headers hold what the programs use.
#pragma once
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "plat/dialog.h"
#include "plat/gl.h"
#include "plat/localtime.h"
#include "plat/menu.h"
#include "plat/pixels.h"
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
enum class DialogKey { Enter, Escape, Delete };
bool PressDialogKey(Dialog* dlg, DialogKey key);
// Presses the key with control `id` focused (the key goes where a real one would).
bool PressDlgItemKey(Dialog* dlg, int id, DialogKey key);
// Selects rows of a list view as the user's clicks would (notifying), and
// double-clicks a row.
bool SelectDlgListRows(Dialog* dlg, int id, const std::vector<int>& rows);
bool DoubleClickDlgListRow(Dialog* dlg, int id, int row);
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

// ---- printer contexts ----
// The printer font reports `leading` device units of external leading
// (-1: its own, which is none).
void SetPrinterFontLeading(int leading);
// Starts (or, false, stops) recording the page calls of printer contexts.
void RecordPrinterPageCalls(bool on);
// The calls recorded so far, in order ("StartPage", "EndPage", "EndDoc",
// "AbortDoc"); the record is emptied.
std::vector<std::string> TakePrinterPageCalls();

// A proxy between the clients of an HTTP server on a Unix socket and the
// server (the print system): clients connect to `listenPath`. While answers
// are held, what the server says after a chunked request body has ended (a
// sent document) is kept back until the hold ends; every other answer is
// handed on at once.
struct SocketProxy;
SocketProxy* StartSocketProxy(const std::string& listenPath, const std::string& serverPath);
void HoldProxyAnswers(SocketProxy* p, bool hold);
// Whether an answer has come and is being kept back.
bool ProxyHoldsAnAnswer(SocketProxy* p);
void StopSocketProxy(SocketProxy* p);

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

// A key pressed and let go in the client area, and the wheel turned over it
// by `eighths` of a degree (120 a notch; positive: away from the user, up).
bool PressKey(Window* w, Key key);
bool TurnWheel(Window* w, int eighths);
// A key pressed in the help window's page.
bool PressHelpWindowKey(Key key);

// Drops local files onto the client area.
bool DropFiles(Window* w, const std::vector<std::string>& paths);
// Clicks the close box of the window's frame (or inner frame).
bool ClickCloseBox(Window* w);
// Presses and releases the left mouse button at (x, y) of the client area.
bool ClickClient(Window* w, int x, int y);

// Whether the window's frame shows an icon of its own.
bool HasWindowIcon(Window* w);
// The icon the window's frame (or inner frame) shows, at 32 x 32.
bool WindowIconPixels(Window* w, SurfacePixels* out);

// How often the client widget has copied the image to the screen.
int SurfacePaintCount(Window* w);

// A top-level window as a window manager and a pager see it (any thread,
// over an X connection of the caller's): asks for a move to (x, y) on the
// screen, or a new size; sends _NET_WM_PING and returns the milliseconds until the answer,
// -1 when none came within `timeoutMs`.
bool MoveTopLevelOnScreen(Window* w, int x, int y);
bool ResizeTopLevelOnScreen(Window* w, int width, int height);
int PingTopLevel(Window* w, uint32_t timeoutMs);
// A key (its X name: "Escape", "F1") pressed and let go in the window, and
// its close box clicked, as the X server and the window manager hand them
// to it.
bool PressKeyOnScreen(Window* w, const std::string& keyName);
bool ClickCloseBoxOnScreen(Window* w);
// The client area as the program drew it (its own image, not the screen).
bool WindowImagePixels(Window* w, SurfacePixels* out);

// Answers the next modal dialog the program opens (accepts or rejects it
// once it shows) and tells what it offered: its class, and for a print
// dialog whether it let the user print to a file, a page range or a selection.
struct ModalDialogSeen {
    std::string className;
    bool printToFile = false, pageRange = false, selection = false;
    std::string caption, text;  // the window title, and a message box's text
    std::vector<std::string> missing;  // controls to set that it does not have
};
void AnswerNextModalDialog(bool accept, ModalDialogSeen* seen);
// The same, first saving a picture of the dialog as it shows in `pngPath`.
void GrabAndAnswerNextModalDialog(const std::string& pngPath, bool accept, ModalDialogSeen* seen);
// Controls by object name and what to make of them: "on"/"off" for a check
// box or radio button, the text of an entry for a combo box.
using DialogControls = std::vector<std::pair<std::string, std::string>>;
// Accepts the next modal dialog once it shows, after setting these of its
// controls (also of the dialogs it keeps, such as Properties).
void AnswerNextModalDialogWith(const DialogControls& controls, ModalDialogSeen* seen);

// Chooses a menu item, as a click or its shortcut does.
bool TriggerMenuItem(Menu* m, int id);

// The label and shortcut shown for a menu item.
std::string MenuItemLabel(Menu* m, int id);
std::string MenuItemShortcut(Menu* m, int id);

}  // namespace plat::testhooks
