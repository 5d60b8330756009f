// SPDX-License-Identifier: GPL-3.0-or-later
// Text metrics and text output with the selected font. Text is 8-bit
// Latin-1; (x, y) is the top-left corner of the text cell, and an
// escapement turns the text counter-clockwise around that corner.
#include <QFontInfo>
#include <QFontMetrics>
#include <QFontMetricsF>
#include <QPainter>

#include <algorithm>

#include "dc.h"

namespace plat {
namespace qt {
namespace {

QString Latin1(const std::string& s) { return QString::fromLatin1(s.data(), static_cast<qsizetype>(s.size())); }

// Texts up to this length are laid out whole; longer ones only where the
// clip lets them show (a 20 MB line would otherwise be shaped in full on
// every repaint, for a window a few hundred pixels wide).
constexpr size_t kLongText = 1024;
// Characters kept beyond each edge of the visible span, so that the glyphs
// cut by the edges are drawn whole and kerning across a cut stays out of
// sight.
constexpr size_t kMargin = 8;
// A skipped start this short is measured exactly; a longer one is summed
// from the characters' own advances.
constexpr size_t kExactPrefix = 4096;

// The part of a long, unrotated text that can be visible between text
// coordinates `left` and `right` (pixels from the text's start): its first
// character and length, and the x offset at which that part starts.
struct Span {
    size_t first = 0, count = 0;
    qreal offset = 0;
};

Span VisibleSpan(const QFontMetricsF& fm, const std::string& text, qreal left, qreal right) {
    qreal advance[256];
    for (int c = 0; c < 256; ++c) advance[c] = fm.horizontalAdvance(QChar(static_cast<char16_t>(c)));
    Span span;
    const size_t n = text.size();
    size_t i = 0;
    qreal x = 0;
    // Skip what lies wholly left of the clip.
    while (i < n && x + advance[static_cast<unsigned char>(text[i])] < left) x += advance[static_cast<unsigned char>(text[i++])];
    span.first = i > kMargin ? i - kMargin : 0;
    if (span.first > 0) {
        if (span.first <= kExactPrefix) {
            span.offset = fm.horizontalAdvance(Latin1(text.substr(0, span.first)));
        } else {
            span.offset = 0;
            for (size_t k = 0; k < span.first; ++k) span.offset += advance[static_cast<unsigned char>(text[k])];
        }
    }
    while (i < n && x <= right) x += advance[static_cast<unsigned char>(text[i++])];
    const size_t end = std::min(n, i + kMargin);
    span.count = end - span.first;
    return span;
}

// The painter's state as it was, put back at the end of the scope.
struct KeptState {
    explicit KeptState(QPainter& painter) : p(painter) { p.save(); }
    ~KeptState() { p.restore(); }
    KeptState(const KeptState&) = delete;
    KeptState& operator=(const KeptState&) = delete;
    QPainter& p;
};

bool DrawText(DrawContext* dc, int x, int y, const std::string& text, const Rect* clip) {
    if (!dc) return false;
    const QFont font = dc->font.font;
    const int escapement = dc->font.escapementTenths;
    return DrawOn(dc, [&](QPainter& p) {
        const KeptState kept(p);  // the clip, the turn and the font are this text's only
        QFontMetrics fm(font);
        if (clip) {
            QRect c = QRect(clip->left, clip->top, clip->right - clip->left, clip->bottom - clip->top);
            p.setClipRect(c, Qt::IntersectClip);
        }
        QString s;
        qreal start = 0;
        if (text.size() > kLongText && escapement == 0) {
            const QRectF area = p.hasClipping() ? p.clipBoundingRect()
                                                : QRectF(0, 0, p.device()->width(), p.device()->height());
            if (area.isEmpty()) return;
            const Span span = VisibleSpan(QFontMetricsF(font), text, area.left() - x, area.right() - x);
            s = QString::fromLatin1(text.data() + span.first, static_cast<qsizetype>(span.count));
            start = span.offset;
        } else {
            s = Latin1(text);
        }
        p.translate(x, y);
        if (escapement != 0) p.rotate(-escapement / 10.0);
        // An opaque background covers the text cell only, never the whole
        // clipping rectangle: lines drawn one below the other must not erase
        // each other.
        // Qt fills the cell itself in opaque mode (set up by DrawOn), which
        // saves laying the text out twice.
        p.setBackground(dc->bkColor);
        p.setFont(font);
        p.setPen(dc->textColor);
        p.drawText(QPointF(start, fm.ascent()), s);
    });
}

}  // namespace
}  // namespace qt

TextMetrics GetTextMetrics(DrawContext* dc) {
    TextMetrics tm;
    if (!dc) return tm;
    QFontMetrics fm(dc->font.font);
    tm.ascent = fm.ascent();
    tm.descent = fm.descent();
    tm.height = tm.ascent + tm.descent;
    tm.externalLeading = std::max(0, fm.leading());
    tm.aveCharWidth = fm.averageCharWidth();
    tm.maxCharWidth = fm.maxWidth();
    // Some faces do not say they are fixed pitch; equal widths tell.
    const bool fixed = QFontInfo(dc->font.font).fixedPitch() ||
                       fm.horizontalAdvance(QLatin1Char('i')) == fm.horizontalAdvance(QLatin1Char('W'));
    tm.variablePitch = !fixed;
    return tm;
}

Size GetTextExtent(DrawContext* dc, const std::string& text) {
    if (!dc) return {};
    QFontMetrics fm(dc->font.font);
    return Size{fm.horizontalAdvance(qt::Latin1(text)), fm.height()};
}

bool TextOut(DrawContext* dc, int x, int y, const std::string& text) {
    return qt::DrawText(dc, x, y, text, nullptr);
}

bool ExtTextOutClipped(DrawContext* dc, int x, int y, const Rect& clip, const std::string& text) {
    return qt::DrawText(dc, x, y, text, &clip);
}

}  // namespace plat
