// SPDX-License-Identifier: GPL-3.0-or-later
// Figures, lines, curves and single pixels. Figures take a bounding box with
// right and bottom exclusive; arcs run counter-clockwise between the rays from
// the box's centre through two points.
#include <QPainterPath>

#include "dc.h"
#include "draw_geometry.h"

namespace plat {
namespace qt {
namespace {

// Turns drawing calls into QPainter operations on a draw context. Apart from single pixels, each
// call hands DrawOn a lambda that picks pen and brush and then draws; outlined figures also pass
// their box through here, so that pen width and the inside-frame setting are taken into account.
// Pixel calls skip the painter and touch the backing image directly under its mutex. MoveTo and
// LineTo share the context's current position, so their order matters.
QRect FigureBox(const DrawContext* dc, const QRect& box) { return FigureRect(dc->pen.pen, dc->pen.insideFrame, box); }

// Sets pen and brush anew for every figure, so nothing depends on what an earlier call left in the
// painter. Without `fill` the brush is cleared, which keeps open lines and curves from being
// filled.
void Prepare(QPainter& p, const DrawContext* dc, bool fill) {
    p.setPen(dc->pen.pen);
    p.setBrush(fill ? dc->brush.brush : QBrush(Qt::NoBrush));
}

enum class ArcKind { Arc, Pie, Chord };

// Shared body of Arc, Pie and Chord. The angles are computed from the box after its adjustment for
// the pen, so the rays start from the centre of the figure that is really drawn.
bool DrawArcFigure(DrawContext* dc, ArcKind kind, int l, int t, int r, int b, int x1, int y1, int x2, int y2) {
    return DrawOn(dc, [&](QPainter& p) {
        QRect box = FigureBox(dc, Normalized(l, t, r, b));
        ArcAngles a = AnglesFor(box, x1, y1, x2, y2);
        Prepare(p, dc, kind != ArcKind::Arc);
        switch (kind) {
            // Qt counts these angles in sixteenths of a degree, so a quarter turn is a span of
            // 1440.
            case ArcKind::Arc: p.drawArc(box, a.start16, a.span16); break;
            case ArcKind::Pie: p.drawPie(box, a.start16, a.span16); break;
            case ArcKind::Chord: p.drawChord(box, a.start16, a.span16); break;
        }
    });
}

QPolygon ToPolygon(const Point* pts, int count) {
    QPolygon poly(count);
    for (int i = 0; i < count; ++i) poly.setPoint(i, pts[i].x, pts[i].y);
    return poly;
}

}  // namespace
}  // namespace qt

bool Rectangle(DrawContext* dc, int l, int t, int r, int b) {
    return qt::DrawOn(dc, [&](QPainter& p) {
        qt::Prepare(p, dc, true);
        p.drawRect(qt::FigureBox(dc, qt::Normalized(l, t, r, b)));
    });
}

bool RoundRect(DrawContext* dc, int l, int t, int r, int b, int ew, int eh) {
    return qt::DrawOn(dc, [&](QPainter& p) {
        qt::Prepare(p, dc, true);
        // `ew` and `eh` are the full width and height of the corner ellipse, while Qt takes radii.
        // Dividing by 2.0 keeps halves: 9 becomes 4.5.
        p.drawRoundedRect(qt::FigureBox(dc, qt::Normalized(l, t, r, b)), ew / 2.0, eh / 2.0, Qt::AbsoluteSize);
    });
}

bool Ellipse(DrawContext* dc, int l, int t, int r, int b) {
    return qt::DrawOn(dc, [&](QPainter& p) {
        qt::Prepare(p, dc, true);
        p.drawEllipse(qt::FigureBox(dc, qt::Normalized(l, t, r, b)));
    });
}

bool Arc(DrawContext* dc, int l, int t, int r, int b, int x1, int y1, int x2, int y2) {
    return qt::DrawArcFigure(dc, qt::ArcKind::Arc, l, t, r, b, x1, y1, x2, y2);
}

bool Pie(DrawContext* dc, int l, int t, int r, int b, int x1, int y1, int x2, int y2) {
    return qt::DrawArcFigure(dc, qt::ArcKind::Pie, l, t, r, b, x1, y1, x2, y2);
}

bool Chord(DrawContext* dc, int l, int t, int r, int b, int x1, int y1, int x2, int y2) {
    return qt::DrawArcFigure(dc, qt::ArcKind::Chord, l, t, r, b, x1, y1, x2, y2);
}

bool FillRect(DrawContext* dc, const Rect& r, Brush* b) {
    if (!b) return false;
    QBrush brush = b->brush;
    return qt::DrawOn(dc, [&](QPainter& p) {
        // No pen is involved in a fill, so the box is used without FigureBox's adjustment.
        QRect box = qt::Normalized(r.left, r.top, r.right, r.bottom);
        // A hatch over an opaque background, as with figures.
        if (dc->bkMode == BkMode::Opaque && brush.style() >= Qt::HorPattern && brush.style() <= Qt::DiagCrossPattern) p.fillRect(box, dc->bkColor);
        // A hatch brush paints only its lines, so it has to come after the background fill.
        p.fillRect(box, brush);
    });
}

bool MoveTo(DrawContext* dc, int x, int y) {
    if (!dc) return false;
    dc->position = QPoint(x, y);
    return true;
}

bool LineTo(DrawContext* dc, int x, int y) {
    if (!dc) return false;
    const QPoint from = dc->position, to(x, y);
    // The position advances before drawing and so moves even if DrawOn reports failure. MoveTo(0,
    // 0), LineTo(10, 0), LineTo(10, 5) gives two joined segments.
    dc->position = to;
    return qt::DrawOn(dc, [&](QPainter& p) {
        qt::Prepare(p, dc, false);
        p.drawLine(from, to);
    });
}

bool Polyline(DrawContext* dc, const Point* pts, int count) {
    if (!pts || count < 2) return false;
    return qt::DrawOn(dc, [&](QPainter& p) {
        qt::Prepare(p, dc, false);
        p.drawPolyline(qt::ToPolygon(pts, count));
    });
}

bool Polygon(DrawContext* dc, const Point* pts, int count) {
    if (!pts || count < 2) return false;
    return qt::DrawOn(dc, [&](QPainter& p) {
        qt::Prepare(p, dc, true);
        // The outline is closed back to the first point by Qt. Under the odd-even rule, areas
        // enclosed twice stay empty, such as the middle of a five-pointed star drawn in one
        // stroke.
        p.drawPolygon(qt::ToPolygon(pts, count), Qt::OddEvenFill);
    });
}

bool PolyBezier(DrawContext* dc, const Point* pts, int count) {
    // One start point plus three points per curve: 4 points make one curve and 7 make two, while 5
    // or 6 are refused.
    if (!pts || count < 4 || (count - 1) % 3 != 0) return false;
    return qt::DrawOn(dc, [&](QPainter& p) {
        QPainterPath path(QPointF(pts[0].x, pts[0].y));
        // Each step takes two control points and an end point, which is also the start of the next
        // curve. With 7 points, `i` is 1 and then 4.
        for (int i = 1; i + 2 < count; i += 3) {
            path.cubicTo(QPointF(pts[i].x, pts[i].y), QPointF(pts[i + 1].x, pts[i + 1].y),
                         QPointF(pts[i + 2].x, pts[i + 2].y));
        }
        qt::Prepare(p, dc, false);
        p.drawPath(path);
    });
}

bool SetPixel(DrawContext* dc, int x, int y, Color c) {
    if (!dc || !dc->backing) return false;
    {
        // The lock covers the bounds test as well as the write, so the image cannot be exchanged
        // between them by code that holds the same mutex. The scope ends it before RequestShow is
        // called.
        std::lock_guard<std::mutex> lock(dc->backing->mu);
        QImage& image = dc->backing->image;
        // This path has no painter to apply the clip, so it is tested by hand.
        if (!image.valid(x, y) || (dc->clipped && !dc->clip.contains(QPoint(x, y)))) return false;
        image.setPixel(x, y, qRgb(c.r, c.g, c.b));
    }
    qt::RequestShow(dc->backing, dc->window);
    return true;
}

Color GetPixel(DrawContext* dc, int x, int y) {
    if (!dc || !dc->backing) return {};
    std::lock_guard<std::mutex> lock(dc->backing->mu);
    const QImage& image = dc->backing->image;
    // Outside the image a default Color comes back, which a caller cannot tell from a real pixel
    // of that value. Unlike SetPixel, reading ignores the clip.
    if (!image.valid(x, y)) return {};
    QRgb px = image.pixel(x, y);
    return Color{static_cast<uint8_t>(qRed(px)), static_cast<uint8_t>(qGreen(px)), static_cast<uint8_t>(qBlue(px))};
}

}  // namespace plat
