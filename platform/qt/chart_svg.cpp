// SPDX-License-Identifier: GPL-3.0-or-later
// Bar charts through Qt Charts, rendered into an SVG document by Qt SVG.
#include "plat/chart.h"

#include <QApplication>
#include <QBuffer>
#include <QFont>
#include <QFontMetricsF>
#include <QGraphicsScene>
#include <QPainter>
#include <QSet>
#include <QSvgGenerator>
#include <QThread>
#include <QtCharts/QBarCategoryAxis>
#include <QtCharts/QBarSet>
#include <QtCharts/QChart>
#include <QtCharts/QHorizontalBarSeries>
#include <QtCharts/QLegend>
#include <QtCharts/QLineSeries>
#include <QtCharts/QLogValueAxis>
#include <QtCharts/QValueAxis>

#include <algorithm>
#include <cmath>

namespace plat {
namespace {

// Qt Charts lays out every title, label and legend name as rich text: a
// name from a result file holding "<img src=...>" would be obeyed, not shown.
QString Plain(const std::string& text) { return QString::fromStdString(ChartLabel(text)).toHtmlEscaped(); }

QColor ToQColor(Color c) { return QColor(c.r, c.g, c.b); }

// Whatever the caller passes, the axis stays finite: an infinite range
// makes Qt Charts recurse without end.
bool Drawable(double v, bool logarithmic) { return ChartDraws(v, logarithmic); }

struct ValueRange {
    double low = 0, high = 1;
};

// Powers of ten around every value on a logarithmic axis, so that the
// smallest bar still has a visible length; from 0 on a linear one.
ValueRange RangeFor(const BarChart& chart) {
    double low = INFINITY, high = -INFINITY;
    auto take = [&](double v) {
        if (!Drawable(v, chart.logarithmic)) return;
        low = std::min(low, v);
        high = std::max(high, v);
    };
    for (const ChartSeries& s : chart.series)
        for (double v : s.values) take(v);
    take(chart.reference);
    if (chart.logarithmic) {
        if (!std::isfinite(low)) return {1, 10};
        // A power of ten below the smallest value, never at it.
        ValueRange r{std::pow(10.0, std::ceil(std::log10(low)) - 1), std::pow(10.0, std::ceil(std::log10(high)))};
        if (r.high <= r.low) r.high = r.low * 10;
        return r;
    }
    return {0, std::isfinite(high) && high > 0 ? high * 1.05 : 1};
}

// A category axis takes each name once; a second test of the same name
// must still get its own row.
QStringList UniqueCategories(const std::vector<std::string>& names) {
    QStringList out;
    QSet<QString> seen;
    for (const std::string& name : names) {
        QString label = Plain(name);
        for (int n = 2; seen.contains(label); ++n) label = Plain(name) + QStringLiteral(" (%1)").arg(n);
        seen.insert(label);
        out.append(label);
    }
    return out;
}

constexpr int kBarPixels = 14;     // the thickness of one bar
constexpr int kGroupGap = 12;      // between the bars of two categories
constexpr int kFramePixels = 130;  // title, legend, value axis and margins
constexpr int kMinPlotPixels = 80;

// The centre of series `s`'s bar in category `i` at value `v`, in the
// chart's coordinates. The sets went in from the last series, and within a
// category the first set lies lowest, so the first series is on top.
QPointF BarPoint(QChart* c, QHorizontalBarSeries* series, int categories, int sets, int s, int i, double v) {
    const double group = series->barWidth();  // of a category's height, in the axis's units
    const int set = sets - 1 - s;
    const double y = (categories - 1 - i) - group / 2 + (set + 0.5) * group / sets;
    return c->mapToPosition(QPointF(v, y), series);
}

// Error bars across the bars' ends, then the labels beside them (past the
// error bar; inside the bar where the plot ends first). Drawn over the
// rendered chart: Qt Charts has neither per bar.
void DrawBarMarks(const BarChart& chart, QChart* c, QHorizontalBarSeries* series, const ValueRange& range,
                  QPainter* painter) {
    const int categories = static_cast<int>(chart.categories.size());
    const int sets = static_cast<int>(chart.series.size());
    const QRectF plot = c->plotArea();
    QFont font(QStringLiteral("DejaVu Sans"), 7);
    painter->setFont(font);
    const QFontMetricsF metrics(font, painter->device());
    for (int s = 0; s < sets; ++s) {
        const ChartSeries& one = chart.series[static_cast<size_t>(s)];
        for (int i = 0; i < categories && i < static_cast<int>(one.values.size()); ++i) {
            const double v = one.values[static_cast<size_t>(i)];
            if (!Drawable(v, chart.logarithmic)) continue;
            const QPointF end = BarPoint(c, series, categories, sets, s, i, v);
            double reach = end.x();
            const double e = i < static_cast<int>(one.errors.size()) ? one.errors[static_cast<size_t>(i)] : NAN;
            if (std::isfinite(e) && e > 0) {
                const double low = std::max(v - e, range.low), high = std::min(v + e, range.high);
                const QPointF from = BarPoint(c, series, categories, sets, s, i, low);
                const QPointF to = BarPoint(c, series, categories, sets, s, i, high);
                painter->setPen(QPen(QColor(0x20, 0x20, 0x20), 1.2));
                painter->drawLine(from, to);
                painter->drawLine(QPointF(from.x(), from.y() - 4), QPointF(from.x(), from.y() + 4));
                painter->drawLine(QPointF(to.x(), to.y() - 4), QPointF(to.x(), to.y() + 4));
                reach = std::max(reach, to.x());
            }
            const std::string text = i < static_cast<int>(one.labels.size()) ? one.labels[static_cast<size_t>(i)] : "";
            if (text.empty()) continue;
            const QString label = QString::fromStdString(text);
            const double w = metrics.horizontalAdvance(label);
            const double baseline = end.y() + metrics.ascent() / 2 - 1;
            if (reach + 3 + w <= plot.right()) {
                painter->setPen(QColor(0x20, 0x20, 0x20));
                painter->drawText(QPointF(reach + 3, baseline), label);
            } else {
                painter->setPen(Qt::white);
                painter->drawText(QPointF(std::max(plot.left() + 2, end.x() - 3 - w), baseline), label);
            }
        }
    }
}

}  // namespace

std::string ChartLabel(const std::string& text) {
    if (text.size() <= kChartMostLabelBytes) return text;
    const auto starts_character = [&](size_t at) { return (static_cast<unsigned char>(text[at]) & 0xC0) != 0x80; };
    const size_t tail = 16;
    size_t head = kChartMostLabelBytes - 3 - tail, from = text.size() - tail;
    while (head > 0 && !starts_character(head)) --head;
    while (from < text.size() && !starts_character(from)) ++from;
    return text.substr(0, head) + "..." + text.substr(from);
}

ChartPicture DrawBarChartSvg(const BarChart& chart) {
    auto* app = qobject_cast<QApplication*>(QCoreApplication::instance());
    if (app == nullptr || QThread::currentThread() != app->thread() || chart.categories.empty() ||
        chart.categories.size() > kChartMostCategories)
        return {};
    const int categories = static_cast<int>(chart.categories.size());
    const int bars = std::max<int>(1, static_cast<int>(chart.series.size()));
    const int width = std::max(chart.width, 300);
    // Below some height the chart has no room left for the value axis's labels.
    const int plot = std::max(kMinPlotPixels, categories * (bars * kBarPixels + kGroupGap));
    const int height = kFramePixels + plot;
    const ValueRange range = RangeFor(chart);

    // Owned by the scene from addItem on; the axes and series by the chart.
    auto* c = new QChart;
    c->setAnimationOptions(QChart::NoAnimation);
    c->setBackgroundRoundness(0);
    c->setDropShadowEnabled(false);
    c->setBackgroundBrush(Qt::white);
    c->setMargins(QMargins(8, 0, 16, 4));
    const QFont font(QStringLiteral("DejaVu Sans"), 8);
    QFont titleFont = font;
    titleFont.setPointSize(10);
    titleFont.setBold(true);
    c->setTitleFont(titleFont);
    c->setTitle(Plain(chart.title));

    // The first category and the first series belong on top; the chart
    // draws from the bottom, so both go in from the last.
    QStringList labels = UniqueCategories(chart.categories);
    std::reverse(labels.begin(), labels.end());
    auto* bars_ = new QHorizontalBarSeries;
    bars_->setBarWidth(double(bars * kBarPixels * categories) / plot);  // of a category's height
    for (auto s = chart.series.rbegin(); s != chart.series.rend(); ++s) {
        auto* set = new QBarSet(Plain(s->name));
        set->setColor(ToQColor(s->color));
        set->setPen(Qt::NoPen);
        for (int i = categories - 1; i >= 0; --i) {
            const double v = i < static_cast<int>(s->values.size()) ? s->values[i] : NAN;
            // No bar: a bar of no length at the axis's start.
            set->append(Drawable(v, chart.logarithmic) ? v : range.low);
        }
        bars_->append(set);
    }
    c->addSeries(bars_);

    auto* categoryAxis = new QBarCategoryAxis;
    categoryAxis->append(labels);
    categoryAxis->setLabelsFont(font);
    c->addAxis(categoryAxis, Qt::AlignLeft);
    bars_->attachAxis(categoryAxis);

    QAbstractAxis* valueAxis = nullptr;
    if (chart.logarithmic) {
        auto* axis = new QLogValueAxis;
        axis->setBase(10);
        axis->setRange(range.low, range.high);
        axis->setLabelFormat(range.low < 1 ? QStringLiteral("%g") : QStringLiteral("%.0f"));
        valueAxis = axis;
    } else {
        auto* axis = new QValueAxis;
        axis->setRange(range.low, range.high);
        axis->applyNiceNumbers();
        axis->setLabelFormat(range.high >= 10 ? QStringLiteral("%.0f") : QStringLiteral("%g"));
        valueAxis = axis;
    }
    valueAxis->setLabelsFont(font);
    valueAxis->setTitleFont(font);
    valueAxis->setTitleText(Plain(chart.valueTitle));
    c->addAxis(valueAxis, Qt::AlignBottom);
    bars_->attachAxis(valueAxis);

    if (Drawable(chart.reference, chart.logarithmic)) {
        // A line from the bottom of the last category to the top of the
        // first, on a hidden axis laid over the category axis.
        auto* line = new QLineSeries;
        line->setName(Plain(chart.referenceName));
        line->append(chart.reference, -0.5);
        line->append(chart.reference, categories - 0.5);
        QPen pen(ToQColor(chart.referenceColor));
        pen.setWidth(2);
        pen.setStyle(Qt::DashLine);
        line->setPen(pen);
        c->addSeries(line);
        auto* across = new QValueAxis;
        across->setRange(-0.5, categories - 0.5);
        across->setVisible(false);
        c->addAxis(across, Qt::AlignRight);
        line->attachAxis(valueAxis);
        line->attachAxis(across);
    }

    c->legend()->setAlignment(Qt::AlignTop);
    c->legend()->setFont(font);
    c->legend()->setReverseMarkers(true);  // the series in the order given

    QGraphicsScene scene;
    scene.addItem(c);
    c->setPos(0, 0);
    c->resize(width, height);

    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    QSvgGenerator svg;
    svg.setOutputDevice(&buffer);
    svg.setResolution(96);  // so that its size in millimetres is the CSS pixels
    svg.setSize(QSize(width, height));
    svg.setViewBox(QRect(0, 0, width, height));
    QPainter painter;
    if (!painter.begin(&svg)) return {};
    painter.setRenderHint(QPainter::Antialiasing);
    scene.render(&painter, QRectF(0, 0, width, height), QRectF(0, 0, width, height));
    DrawBarMarks(chart, c, bars_, range, &painter);
    painter.end();
    return {buffer.data().toStdString(), {width, height}};
}

}  // namespace plat
