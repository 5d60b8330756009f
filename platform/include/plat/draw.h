// SPDX-License-Identifier: GPL-3.0-or-later
// Drawing contexts. Every window keeps a backing image guarded by a lock; a
// drawing context paints into it and may be used from any thread (one thread
// per context at a time). The user-interface thread shows the image. A
// context on a window that has since been destroyed keeps drawing into the
// kept image harmlessly and never touches freed memory.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "plat/geometry.h"

namespace plat {

struct Window;
struct DrawContext;
struct Pen;
struct Brush;
struct Font;
struct Bitmap;
struct Palette;

DrawContext* GetDC(Window* w);
bool ReleaseDC(Window* w, DrawContext* dc);
// Inside Msg::Paint: a context clipped to the area marked for repainting
// (whose rectangle goes to *paintRect); the area is erased first when an
// invalidation asked for it. EndPaint shows the result.
DrawContext* BeginPaint(Window* w, Rect* paintRect);
void EndPaint(Window* w, DrawContext* dc);

// Pens, brushes and fonts are plain values; select them into a context.
enum class PenStyle { Solid, Dash, Dot, DashDot, Null, InsideFrame };
enum class PenCap { Round, Flat, Square };
enum class PenJoin { Round, Miter, Bevel };
Pen* CreatePen(PenStyle style, int width, Color c, PenCap cap = PenCap::Round, PenJoin join = PenJoin::Round);
Brush* CreateSolidBrush(Color c);
enum class HatchStyle { Horizontal, Vertical, FDiagonal, BDiagonal, Cross, DiagCross };
Brush* CreateHatchBrush(HatchStyle h, Color c);
enum class StockBrush { White, LightGrey, Grey, DarkGrey, Black, Null };
Brush* GetStockBrush(StockBrush b);   // never deleted
enum class StockPen { White, Black, Null };
Pen* GetStockPen(StockPen p);

struct FontSpec {
    int height = 0;            // character cell height in pixels; 0: the toolkit's default size
    int width = 0;             // average width; 0: natural
    int escapementTenths = 0;  // text angle in tenths of a degree, counter-clockwise
    int weight = 400;          // 100..900; 700 bold
    bool italic = false, underline = false, strikeOut = false;
    std::string face;          // face name; old names are mapped to installed faces
};
Font* CreateFont(const FontSpec& request);
Font* GetDefaultGuiFont();

void DeletePen(Pen* p);
void DeleteBrush(Brush* b);
void DeleteFont(Font* f);

// Select returns the previous object (never null: contexts start with a
// black pen, a white brush and the default font).
Pen* SelectPen(DrawContext* dc, Pen* p);
Brush* SelectBrush(DrawContext* dc, Brush* b);
Font* SelectFont(DrawContext* dc, Font* f);

Color GetSysColorWindow();      // the window background
Color GetSysColorWindowText();
void SetTextColor(DrawContext* dc, Color c);
void SetBkColor(DrawContext* dc, Color c);
enum class BkMode { Opaque, Transparent };
void SetBkMode(DrawContext* dc, BkMode m);

struct TextMetrics {
    int height = 0;           // ascent + descent
    int ascent = 0, descent = 0;
    int externalLeading = 0;
    int aveCharWidth = 0, maxCharWidth = 0;
    bool variablePitch = true;
};
TextMetrics GetTextMetrics(DrawContext* dc);
Size GetTextExtent(DrawContext* dc, const std::string& text);

// Text is 8-bit (Latin-1). (x, y) is the top-left of the text cell.
bool TextOut(DrawContext* dc, int x, int y, const std::string& text);
// TextOut clipped to `clip`; in opaque mode the text cell (not the clip
// rectangle) is filled with the background colour first.
bool ExtTextOutClipped(DrawContext* dc, int x, int y, const Rect& clip, const std::string& text);

// Figures: outlined with the pen, filled with the brush; right/bottom exclusive.
bool Rectangle(DrawContext* dc, int l, int t, int r, int b);
bool RoundRect(DrawContext* dc, int l, int t, int r, int b, int ew, int eh);
bool Ellipse(DrawContext* dc, int l, int t, int r, int b);
// Arcs of the ellipse in the box, counter-clockwise from the ray to (x1,y1) to the ray to (x2,y2).
bool Arc(DrawContext* dc, int l, int t, int r, int b, int x1, int y1, int x2, int y2);
bool Pie(DrawContext* dc, int l, int t, int r, int b, int x1, int y1, int x2, int y2);
bool Chord(DrawContext* dc, int l, int t, int r, int b, int x1, int y1, int x2, int y2);
bool FillRect(DrawContext* dc, const Rect& r, Brush* b);
bool MoveTo(DrawContext* dc, int x, int y);
bool LineTo(DrawContext* dc, int x, int y);   // from the current position, which moves to (x, y)
bool Polyline(DrawContext* dc, const Point* pts, int count);
bool Polygon(DrawContext* dc, const Point* pts, int count);
bool PolyBezier(DrawContext* dc, const Point* pts, int count);  // 1 + 3n points
bool SetPixel(DrawContext* dc, int x, int y, Color c);
Color GetPixel(DrawContext* dc, int x, int y);

// Bitmaps: uncompressed BMP data (1, 4, 8, 24 bits per pixel) embedded in the
// program under a resource name, or read from memory.
// Makes BMP data known under `name` (case-insensitive) for LoadBitmapResource;
// the data is copied. False for empty names or data that is no BMP.
bool RegisterBitmapResource(const std::string& name, const void* data, size_t size);
Bitmap* LoadBitmapResource(const std::string& name);
Bitmap* LoadBitmapFromBmp(const void* data, size_t size);
Size GetBitmapSize(Bitmap* b);
int GetBitmapBitsPerPixel(Bitmap* b);
void DeleteBitmap(Bitmap* b);
// Copies the bitmap's rectangle (sx, sy, w, h) onto the parallelogram whose
// corners are pts[0] (upper left), pts[1] (upper right), pts[2] (lower left).
bool PlgBlt(DrawContext* dc, const Point pts[3], Bitmap* b, int sx, int sy, int w, int h);
bool BitBlt(DrawContext* dc, int x, int y, Bitmap* b, int sx, int sy, int w, int h);

// Logical palettes (for palette displays; true-colour ones take any colour).
Palette* CreatePalette(const std::vector<Color>& entries);
Palette* SelectPalette(DrawContext* dc, Palette* p, bool background);
int RealizePalette(DrawContext* dc);  // entries mapped
void DeletePalette(Palette* p);
bool DisplayHasPalette();

}  // namespace plat
