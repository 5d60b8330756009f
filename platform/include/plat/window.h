// SPDX-License-Identifier: GPL-3.0-or-later
// Windows, window classes with procedures, and the messages the layer
// delivers to them. Procedures run on the user-interface thread. Calls that
// touch a window may be made from any thread: the layer forwards them to the
// user-interface thread (synchronously unless said otherwise).
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "plat/geometry.h"
#include "plat/pixels.h"

namespace plat {

struct Window;
struct Dialog;  // opaque
struct Menu;    // see menu.h

enum class Msg {
    Create,           // after the window exists, before it is shown; return -1 to fail creation
    Size,             // wParam = client width, lParam = client height
    Paint,            // call BeginPaint/EndPaint (draw.h)
    Command,          // wParam = command id, lParam = 0 (menus) or a sender-defined value
    Timer,            // wParam = timer id
    HScroll,          // wParam = ScrollCode, lParam = thumb position
    VScroll,          // wParam = ScrollCode, lParam = thumb position
    DropFiles,        // lParam = const std::vector<std::string>* (valid during the call)
    Close,            // the close box; the default procedure destroys the window
    Destroy,          // the window is going; its handle stays valid until the procedure returns
    PaletteChanged,   // wParam = the window that changed the palette
    QueryNewPalette,  // the window is about to be activated
    LButtonUp,        // the left mouse button released over the client area: lParam = MakePoint(x, y)
    KeyDown,          // wParam = Key: to the window with the keyboard focus; inside
                      // ServeWindowSystem only Escape, to the top-level window it was meant for
    MouseWheel,       // wParam unused, lParam = lines to scroll (negative: toward the start)
    User,             // wParam/lParam are the sender's; further ids: User + n
};
// A client point packed into lParam, and back.
inline intptr_t MakePoint(int x, int y) { return static_cast<intptr_t>((static_cast<uint32_t>(y) << 16) | (static_cast<uint32_t>(x) & 0xFFFF)); }
inline Point PointOf(intptr_t lParam) {
    return Point{static_cast<int16_t>(lParam & 0xFFFF), static_cast<int16_t>((lParam >> 16) & 0xFFFF)};
}
inline Msg UserMsg(int n) { return static_cast<Msg>(static_cast<int>(Msg::User) + n); }

// Msg::Close's wParam when the user asked (the close box), 0 when the program sent it.
constexpr uintptr_t kCloseBox = 1;

enum class Key { Escape, Up, Down, Left, Right, PageUp, PageDown, Home, End, Other };

enum class ScrollCode { LineUp, LineDown, PageUp, PageDown, ThumbPosition, ThumbTrack, Top, Bottom, EndScroll };
constexpr ScrollCode kLineLeft = ScrollCode::LineUp, kLineRight = ScrollCode::LineDown,
                     kPageLeft = ScrollCode::PageUp, kPageRight = ScrollCode::PageDown;

using WindowProc = long (*)(Window* w, Msg msg, uintptr_t wParam, intptr_t lParam);

enum class Background { Window, LightGrey, White, Black, None };

struct WindowClass {
    std::string name;
    WindowProc proc = nullptr;
    Background background = Background::Window;
    bool redrawOnResize = true;  // repaint the whole client area on every size change
    std::string icon;            // icon resource name; empty: none
};
bool RegisterWindowClass(const WindowClass& wc);
bool IsClassRegistered(const std::string& name);

// Style bits.
enum : uint32_t {
    kStyleOverlapped = 1u << 0,   // top-level window with caption, system menu, sizing frame
    kStylePopup = 1u << 1,        // top-level window without a frame unless kStyleCaption
    kStyleChild = 1u << 2,        // inside the parent's client area
    kStyleCaption = 1u << 3,      // a title bar (a child with a caption is an inner frame window)
    kStyleSysMenu = 1u << 4,
    kStyleVScroll = 1u << 5,
    kStyleHScroll = 1u << 6,
    kStyleVisible = 1u << 7,
    kStyleClipChildren = 1u << 8,
    kStyleAcceptFiles = 1u << 9,  // delivers Msg::DropFiles
    kStyleDialogFrame = 1u << 10,
    kStyleThickFrame = 1u << 11,
    kStyleMinimizeBox = 1u << 12,
    kStyleMaximizeBox = 1u << 13,
    kStyleBorder = 1u << 14,
};
constexpr int kDefaultPos = INT32_MIN;

struct CreateParams {
    std::string className;
    std::string caption;
    uint32_t style = 0;
    int x = kDefaultPos, y = kDefaultPos, width = kDefaultPos, height = kDefaultPos;
    Window* parent = nullptr;
    Menu* menu = nullptr;          // attached as the window's menu bar
    void* userData = nullptr;
};
// Creates the window (on the user-interface thread, whichever thread asks)
// and delivers Msg::Create, then Msg::Size. nullptr on failure.
Window* CreateWindow(const CreateParams& p);
bool DestroyWindow(Window* w);     // delivers Msg::Destroy; children go first
bool IsWindow(Window* w);          // false once destroyed (handles are never reused)

enum class Show { Hide, Normal, Minimized, Maximized, Restore };
bool ShowWindow(Window* w, Show how);

// The size CreateWindow gives a top-level window without one: three
// quarters of each side of the screen's available area.
Size DefaultTopLevelSize();
// A top-level window's last normal (neither minimised nor maximised) place
// and size, as GetWindowRect gives them and MoveWindow takes them.
Rect GetNormalWindowRect(Window* w);
// Whether a window put at `r` could still be reached: enough of its top
// band (the title bar) lies on one of the screens.
bool IsPlaceOnAScreen(const Rect& r);
// A disabled window takes no mouse or keyboard input (nor do its child
// windows); dialogs it owns stay usable. Returns whether it was disabled before.
bool EnableWindow(Window* w, bool enable);
bool IsWindowEnabled(Window* w);
bool IsWindowVisible(Window* w);
bool IsMinimized(Window* w);
bool MoveWindow(Window* w, int x, int y, int width, int height, bool repaint);
Rect GetWindowRect(Window* w);     // outer frame in parent (or screen) coordinates
Rect GetClientRect(Window* w);     // {0, 0, width, height}
bool SetWindowText(Window* w, const std::string& text);
std::string GetWindowText(Window* w);
Window* GetParent(Window* w);
std::string GetClassName(Window* w);
void* GetUserData(Window* w);
void SetUserData(Window* w, void* data);

// Marks (part of) the client area for repainting; with `erase` the
// background is cleared first. nullptr rect: the whole client area.
bool InvalidateRect(Window* w, const Rect* r, bool erase);
// Delivers a pending Msg::Paint at once and puts the picture on the screen,
// also while the event loop stands still: a top-level window that is shown
// but not yet exposed by the display is first waited for (at most 5 s; no
// input, timers or posted work run meanwhile). On another thread than the
// user-interface thread it only requests the repaint and returns.
bool UpdateWindow(Window* w);
// Scrolls the client image by (dx, dy); the uncovered strip is erased and
// marked for repainting.
bool ScrollWindow(Window* w, int dx, int dy);

enum class Bar { Horizontal, Vertical };
bool SetScrollRange(Window* w, Bar bar, int min, int max, bool redraw);
bool SetScrollPos(Window* w, Bar bar, int pos, bool redraw);
int GetScrollPos(Window* w, Bar bar);
void GetScrollRange(Window* w, Bar bar, int* min, int* max);

bool SetTimer(Window* w, uint32_t id, uint32_t periodMs);
bool KillTimer(Window* w, uint32_t id);

// Sends a message and returns the procedure's result. From another thread it
// blocks until the user-interface thread has handled it, and returns 0 at
// once when the sender has been asked to stop.
long SendMessage(Window* w, Msg msg, uintptr_t wParam, intptr_t lParam);
// Queues the message for the user-interface thread's event loop.
bool PostMessage(Window* w, Msg msg, uintptr_t wParam, intptr_t lParam);
// Default processing: Close destroys the window; everything else returns 0.
long DefWindowProc(Window* w, Msg msg, uintptr_t wParam, intptr_t lParam);

// Top-level window of class `className` (and with `title` unless empty).
Window* FindWindow(const std::string& className, const std::string& title);
// Raises the window (restoring it when minimised) and asks for activation.
bool BringToFront(Window* w);
// The window's most recently active pop-up (a top-level window it owns), or w.
Window* GetLastActivePopup(Window* w);
Window* GetActiveWindow();

Size GetScreenSize();
// Makes GetScreenSize report `s` (tests and batch mode); {0, 0} clears it.
void SetScreenSizeOverride(Size s);

// Quits the message loop with `code`.
void PostQuitMessage(int code);
// Runs the event loop until PostQuitMessage; returns its code.
int RunMessageLoop();
// Handles pending events once (tests and synchronous work use it).
void ProcessPendingEvents();
// From now on every wait of the user-interface thread serves the window
// system's traffic (ServeWindowSystem, uithread.h); the frame program asks for
// it, a program whose waits must not re-enter its procedures does not.
void KeepWindowsAliveDuringWaits(bool on);

// Screenshot of a window with its frame widgets (tests and the README).
bool GrabWindowToPng(Window* w, const std::string& path);

// What the display server shows, for tests and pictures (any thread; false
// or an empty rectangle without an X display):
// the window's client area in screen coordinates, where the server has it;
Rect ClientRectOnScreen(Window* w);
// the outer edges of the window's frame, the window manager's decoration included;
Rect FrameRectOnScreen(Window* w);
// the client area of a dialog, as the X server places it;
Rect DialogRectOnScreen(Dialog* dlg);
// the screen's pixels inside `r` (clipped to the screen);
bool GrabScreen(const Rect& r, SurfacePixels* out);
// the icon the window offers the window manager's task list (its largest).
bool TaskListIcon(Window* w, SurfacePixels* out);

}  // namespace plat
