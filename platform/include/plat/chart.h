// SPDX-License-Identifier: GPL-3.0-or-later
// Bar charts drawn as SVG pictures, for reports that need no program to
// show them: a description in plain types goes in, the SVG text comes out.
#pragma once
#include <cmath>
#include <cstddef>
#include <string>
#include <vector>

#include "plat/geometry.h"

namespace plat {

// One series: a bar for each category, in one colour, named in the legend.
struct ChartSeries {
    std::string name;
    Color color;
    std::vector<double> values;  // one per category; NaN, or one ChartDraws refuses: no bar there
    // Per category, optional: the text written beside the bar's end ("" or
    // left out: none), and the half-length of an error bar drawn across
    // its end (NaN or left out: none).
    std::vector<std::string> labels = {};
    std::vector<double> errors = {};
};

// Horizontal bars: the categories run down the left side, first at the top;
// each category holds one bar per series, the first series on top.
struct BarChart {
    std::string title;
    std::string valueTitle;  // under the value axis
    std::vector<std::string> categories;
    std::vector<ChartSeries> series;
    // A value drawn as a dashed line across all bars and named in the
    // legend; NaN: none.
    double reference = NAN;
    std::string referenceName;
    Color referenceColor;
    // A logarithmic value axis (powers of ten); otherwise a linear axis
    // from 0.
    bool logarithmic = false;
    int width = 900;  // pixels; the height follows from the bars
};

// The values a chart's axis covers: a linear axis runs from 0 to
// kChartLargestValue, a logarithmic one from kChartSmallestLogValue to
// kChartLargestValue. A value outside (or not finite) gets no bar: the
// caller says so beside the chart.
constexpr double kChartLargestValue = 1e12;
constexpr double kChartSmallestLogValue = 1e-6;
inline bool ChartDraws(double value, bool logarithmic) {
    return std::isfinite(value) && value <= kChartLargestValue &&
           (logarithmic ? value >= kChartSmallestLogValue : value >= 0);
}

// The most categories a chart draws: beyond, its layout takes time that
// grows with the square of their number, and no bar could be told apart.
constexpr size_t kChartMostCategories = 500;

// A title, category or series name as the chart lays it out: one longer
// than kChartMostLabelBytes keeps its start and its end with "..." between
// them, cut between UTF-8 characters (laying out megabytes of a name would
// take the chart seconds; Qt Charts elides what still does not fit).
constexpr size_t kChartMostLabelBytes = 80;
std::string ChartLabel(const std::string& text);

struct ChartPicture {
    std::string svg;  // UTF-8; empty when the chart could not be drawn
    Size size;        // in pixels
};

// Draws the chart; no picture for one without categories or with more
// than kChartMostCategories. Every text is plain text: markup in it is
// shown as it is written, never interpreted. Call on the user-interface thread, after
// InitApp.
ChartPicture DrawBarChartSvg(const BarChart& chart);

}  // namespace plat
