// Bar charts drawn as SVG pictures, for reports that need no program to
// show them: a description in plain types goes in, the SVG text comes out.
#pragma once
#include <cmath>
#include <string>
#include <vector>

#include "plat/geometry.h"

namespace plat {

// One series: a bar for each category, in one colour, named in the legend.
struct ChartSeries {
    std::string name;
    Color color;
    std::vector<double> values;  // one per category; NaN: no bar there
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
    // A logarithmic value axis (powers of ten; values of 0 or less get no
    // bar); otherwise a linear axis from 0.
    bool logarithmic = false;
    int width = 900;  // pixels; the height follows from the bars
};

struct ChartPicture {
    std::string svg;  // UTF-8; empty when the chart could not be drawn
    Size size;        // in pixels
};

// Draws the chart. Every text is plain text: markup in it is shown as it
// is written, never interpreted. Call on the user-interface thread, after
// InitApp.
ChartPicture DrawBarChartSvg(const BarChart& chart);

}  // namespace plat
