// SPDX-License-Identifier: GPL-3.0-or-later
// Where drawings go: the box of a figure as QPainter must be given it, the
// angles of an arc between two rays, the map of a parallelogram copy. Shared
// by the drawing calls and by the drawing benchmark, whose plain QPainter
// loop must draw the same pictures.
#pragma once
#include <QPen>
#include <QRect>
#include <QRectF>
#include <QTransform>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <utility>

#include "plat/draw.h"

namespace plat::qt {

// The box from two corners in any order; right and bottom exclusive.
inline QRect Normalized(int l, int t, int r, int b) {
    if (r < l) std::swap(l, r);
    if (b < t) std::swap(t, b);
    return QRect(l, t, r - l, b - t);
}

// The rectangle whose outline QPainter draws over exactly the pixels of the
// box (a one-pixel outline runs from left to right - 1), moved inwards for
// an inside-frame pen so that a wide line stays within the box.
inline QRect FigureRect(const QPen& pen, bool insideFrame, const QRect& box) {
    if (pen.style() == Qt::NoPen) return box;
    QRect r(box.left(), box.top(), box.width() - 1, box.height() - 1);
    if (insideFrame && pen.width() > 1) {
        const int in = pen.width() / 2;
        r.adjust(in, in, -in, -in);
    }
    return r;
}

// Angle (degrees, counter-clockwise from three o'clock) of the point of the
// ellipse in `r` that lies on the ray from its centre through (x, y). Qt
// measures angles on the ellipse's parameter, so the ray is scaled first.
inline double RayAngle(const QRectF& r, int x, int y) {
    const double a = std::max(r.width() / 2, 0.5), b = std::max(r.height() / 2, 0.5);
    const QPointF c = r.center();
    return std::atan2(-(y - c.y()) / b, (x - c.x()) / a) * 180.0 / std::numbers::pi;
}

struct ArcAngles {
    int start16, span16;  // QPainter's sixteenths of a degree
};

// Counter-clockwise from the ray through (x1, y1) to the ray through (x2, y2).
inline ArcAngles AnglesFor(const QRectF& r, int x1, int y1, int x2, int y2) {
    const double start = RayAngle(r, x1, y1), end = RayAngle(r, x2, y2);
    double span = end - start;
    while (span <= 0) span += 360.0;  // the same ray twice: the whole ellipse
    return {static_cast<int>(std::lround(start * 16)), static_cast<int>(std::lround(span * 16))};
}

// The affine map taking (sx, sy), (sx + w, sy) and (sx, sy + h) to the three
// corners; w and h above zero.
inline QTransform ParallelogramMap(const Point pts[3], int sx, int sy, int w, int h) {
    const double m11 = double(pts[1].x - pts[0].x) / w, m12 = double(pts[1].y - pts[0].y) / w;
    const double m21 = double(pts[2].x - pts[0].x) / h, m22 = double(pts[2].y - pts[0].y) / h;
    const double dx = pts[0].x - m11 * sx - m21 * sy, dy = pts[0].y - m12 * sx - m22 * sy;
    return QTransform(m11, m12, m21, m22, dx, dy);
}

}  // namespace plat::qt
