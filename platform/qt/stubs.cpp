// Temporary: entry points not yet implemented by the Qt back end.
#include <QWidget>

#include "plat/draw.h"
#include "plat/menu.h"
#include "plat/window.h"
#include "window_access.h"

namespace plat {
namespace qt {
// Gives the window, drawing and menu interface fixed answers without touching a widget. No body
// keeps state, so nothing handed to a setter shows up in the matching getter, and calls may come
// in any order. Creators return null, actions with a bool result return false, and queries return
// zero or default values, apart from the screen size, the two system colours and
// GetLastActivePopup. Handles are never dereferenced, so a null one is treated like any other.
QWidget* TopLevelWidget(Window*) { return nullptr; }
}  // namespace qt

// Refusing the class agrees with IsClassRegistered below: a caller that ignores this result and
// asks again still learns that the class does not exist.
bool RegisterWindowClass(const WindowClass&) { return false; }
bool IsClassRegistered(const std::string&) { return false; }
Window* CreateWindow(const CreateParams&) { return nullptr; }
bool DestroyWindow(Window*) { return false; }
bool IsWindow(Window*) { return false; }
bool ShowWindow(Window*, Show) { return false; }
bool IsWindowVisible(Window*) { return false; }
bool IsMinimized(Window*) { return false; }
bool MoveWindow(Window*, int, int, int, int, bool) { return false; }
Rect GetWindowRect(Window*) { return {}; }
Rect GetClientRect(Window*) { return {}; }
bool SetWindowText(Window*, const std::string&) { return false; }
std::string GetWindowText(Window*) { return {}; }
Window* GetParent(Window*) { return nullptr; }
std::string GetClassName(Window*) { return {}; }
void* GetUserData(Window*) { return nullptr; }
// The pointer is dropped, not stored: GetUserData keeps returning null, and whatever it points to
// stays the caller's to free.
void SetUserData(Window*, void*) {}
bool InvalidateRect(Window*, const Rect*, bool) { return false; }
bool UpdateWindow(Window*) { return false; }
bool ScrollWindow(Window*, int, int) { return false; }
bool SetScrollRange(Window*, Bar, int, int, bool) { return false; }
bool SetScrollPos(Window*, Bar, int, bool) { return false; }
int GetScrollPos(Window*, Bar) { return 0; }
// Either pointer may be null, for a caller that wants one end only. The range 0 to 0 agrees with
// the 0 from GetScrollPos, so the position lies within it.
void GetScrollRange(Window*, Bar, int* min, int* max) { if (min) *min = 0; if (max) *max = 0; }
bool SetTimer(Window*, uint32_t, uint32_t) { return false; }
bool KillTimer(Window*, uint32_t) { return false; }
// No procedure runs, and 0 cannot be told from a procedure's own answer of 0; PostMessage's false
// does say that nothing was queued.
long SendMessage(Window*, Msg, uintptr_t, intptr_t) { return 0; }
bool PostMessage(Window*, Msg, uintptr_t, intptr_t) { return false; }
long DefWindowProc(Window*, Msg, uintptr_t, intptr_t) { return 0; }
Window* FindWindow(const std::string&, const std::string&) { return nullptr; }
bool BringToFront(Window*) { return false; }
// Hands back its argument, meaning that the window has no pop-up more recently active than itself;
// null comes back as null.
Window* GetLastActivePopup(Window* w) { return w; }
Window* GetActiveWindow() { return nullptr; }
// A fixed, non-zero size keeps layout sums meaningful: a window 640 wide is centred at (1024 -
// 640) / 2 = 192. SetScreenSizeOverride does not change it.
Size GetScreenSize() { return {1024, 768}; }
void SetScreenSizeOverride(Size) {}
void PostQuitMessage(int) {}
// Returns at once instead of blocking, and with 0 whatever exit code PostQuitMessage was given.
int RunMessageLoop() { return 0; }
void ProcessPendingEvents() {}
bool GrabWindowToPng(Window*, const std::string&) { return false; }

DrawContext* GetDC(Window*) { return nullptr; }
bool ReleaseDC(Window*, DrawContext*) { return false; }
// The rectangle is reset although no context is returned, so a caller that reads it before
// checking the result finds no leftover values. It may be null.
DrawContext* BeginPaint(Window*, Rect* r) { if (r) *r = {}; return nullptr; }
void EndPaint(Window*, DrawContext*) {}
Pen* CreatePen(PenStyle, int, Color, PenCap, PenJoin) { return nullptr; }
Brush* CreateSolidBrush(Color) { return nullptr; }
Brush* CreateHatchBrush(HatchStyle, Color) { return nullptr; }
Brush* GetStockBrush(StockBrush) { return nullptr; }
Pen* GetStockPen(StockPen) { return nullptr; }
Font* CreateFont(const FontSpec&) { return nullptr; }
Font* GetDefaultGuiFont() { return nullptr; }
// The creators above return null, so there is nothing to free.
void DeletePen(Pen*) {}
void DeleteBrush(Brush*) {}
void DeleteFont(Font*) {}
// Null stands for the previously selected pen. Code that restores it later passes that null back
// here, where it is ignored as well.
Pen* SelectPen(DrawContext*, Pen*) { return nullptr; }
Brush* SelectBrush(DrawContext*, Brush*) { return nullptr; }
Font* SelectFont(DrawContext*, Font*) { return nullptr; }
Color GetSysColorWindow() { return {255, 255, 255}; }
Color GetSysColorWindowText() { return {0, 0, 0}; }
void SetTextColor(DrawContext*, Color) {}
void SetBkColor(DrawContext*, Color) {}
void SetBkMode(DrawContext*, BkMode) {}
TextMetrics GetTextMetrics(DrawContext*) { return {}; }
Size GetTextExtent(DrawContext*, const std::string&) { return {}; }
bool TextOut(DrawContext*, int, int, const std::string&) { return false; }
bool ExtTextOutClipped(DrawContext*, int, int, const Rect&, const std::string&) { return false; }
bool Rectangle(DrawContext*, int, int, int, int) { return false; }
bool RoundRect(DrawContext*, int, int, int, int, int, int) { return false; }
bool Ellipse(DrawContext*, int, int, int, int) { return false; }
bool Arc(DrawContext*, int, int, int, int, int, int, int, int) { return false; }
bool Pie(DrawContext*, int, int, int, int, int, int, int, int) { return false; }
bool Chord(DrawContext*, int, int, int, int, int, int, int, int) { return false; }
bool FillRect(DrawContext*, const Rect&, Brush*) { return false; }
bool MoveTo(DrawContext*, int, int) { return false; }
bool LineTo(DrawContext*, int, int) { return false; }
bool Polyline(DrawContext*, const Point*, int) { return false; }
bool Polygon(DrawContext*, const Point*, int) { return false; }
bool PolyBezier(DrawContext*, const Point*, int) { return false; }
bool SetPixel(DrawContext*, int, int, Color) { return false; }
Color GetPixel(DrawContext*, int, int) { return {}; }
// Neither the name nor the data pointer is kept, so loading the same name afterwards gives null.
bool RegisterBitmapResource(const std::string&, const void*, size_t) { return false; }
Bitmap* LoadBitmapResource(const std::string&) { return nullptr; }
Bitmap* LoadBitmapFromBmp(const void*, size_t) { return nullptr; }
Size GetBitmapSize(Bitmap*) { return {}; }
int GetBitmapBitsPerPixel(Bitmap*) { return 0; }
void DeleteBitmap(Bitmap*) {}
bool PlgBlt(DrawContext*, const Point*, Bitmap*, int, int, int, int) { return false; }
bool BitBlt(DrawContext*, int, int, Bitmap*, int, int, int, int) { return false; }
Palette* CreatePalette(const std::vector<Color>&) { return nullptr; }
Palette* SelectPalette(DrawContext*, Palette*, bool) { return nullptr; }
int RealizePalette(DrawContext*) { return 0; }
void DeletePalette(Palette*) {}
// Matches RealizePalette's 0: a caller that asks here first can skip its palette work.
bool DisplayHasPalette() { return false; }

Menu* LoadMenu(const MenuResource*, size_t) { return nullptr; }
void DestroyMenu(Menu*) {}
bool CheckMenuItem(Menu*, int, bool) { return false; }
bool EnableMenuItem(Menu*, int, bool) { return false; }
bool IsMenuItemChecked(Menu*, int) { return false; }
bool IsMenuItemEnabled(Menu*, int) { return false; }
// Tells an absent item from a disabled one, since IsMenuItemEnabled gives false for both.
bool HasMenuItem(Menu*, int) { return false; }
std::string GetMenuItemText(Menu*, int) { return {}; }
bool ModifyMenuItem(Menu*, int, int, const std::string&) { return false; }
bool InsertMenuItem(Menu*, int, int, const std::string&, uint32_t) { return false; }
std::vector<int> SubmenuItemIds(Menu*, int) { return {}; }
void DrawMenuBar(Window*) {}
bool TriggerMenuItem(Menu*, int) { return false; }

}  // namespace plat
