// Text metrics and text output with the selected font. Text is 8-bit
// Latin-1; (x, y) is the top-left corner of the text cell, and an
// escapement turns the text counter-clockwise around that corner.
#include <QFontInfo>
#include <QFontMetrics>

#include <algorithm>

#include "dc.h"

namespace plat {
namespace qt {
namespace {

QString Latin1(const std::string& s) { return QString::fromLatin1(s.data(), static_cast<qsizetype>(s.size())); }

bool DrawText(DrawContext* dc, int x, int y, const std::string& text, const Rect* clip) {
    if (!dc) return false;
    const QString s = Latin1(text);
    const QFont font = dc->font.font;
    const int escapement = dc->font.escapementTenths;
    return DrawOn(dc, [&](QPainter& p) {
        QFontMetrics fm(font);
        if (clip) {
            QRect c = QRect(clip->left, clip->top, clip->right - clip->left, clip->bottom - clip->top);
            p.setClipRect(c, Qt::IntersectClip);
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
        p.drawText(QPoint(0, fm.ascent()), s);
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
