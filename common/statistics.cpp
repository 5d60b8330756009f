// SPDX-License-Identifier: GPL-3.0-or-later
#include "common/statistics.h"

#include <cmath>

// Reduces a few figures to their mean, spread and confidence range. The functions chain: a mean
// goes into the sample deviation, that into the standard error, and that into the 95 % half-width.
// They keep no state, and only the geometric mean checks its input.
double mean_of(const double* figures, size_t n) {
    double sum = 0;
    for (size_t i = 0; i < n; ++i) sum += figures[i];
    return sum / static_cast<double>(n);
}

double mean_of_five(const double* figures) {
    return (figures[0] + figures[1] + figures[2] + figures[3] + figures[4]) * 0.2;
}

double sample_standard_deviation(const double* figures, size_t n, double mean) {
    double squares = 0.0;
    for (size_t i = 0; i < n; ++i) squares += (figures[i] - mean) * (figures[i] - mean);
    return std::sqrt(squares / static_cast<double>(n - 1));
}

double standard_error_of_mean(double sample_deviation, size_t n) {
    return sample_deviation / std::sqrt(static_cast<double>(n));
}

double sample_deviation_from_standard_error(double standard_error, size_t n) {
    return standard_error * std::sqrt(static_cast<double>(n));
}

double half_interval_95_of_five(double standard_error) { return kStudentT975FourDegrees * standard_error; }

double coefficient_of_variation_percent(double deviation, double mean) { return deviation / std::fabs(mean) * 100; }

// Averages in the logarithm domain, where a long product cannot overflow: 2 and 8 give logs 1 and
// 3, mean 2, result 4.
double geometric_mean_of(const double* figures, size_t n) {
    if (n == 0) return NAN;
    double logs = 0;
    for (size_t i = 0; i < n; ++i) {
        // The negated comparison also catches NaN, which fails every ordered comparison.
        if (!(figures[i] > 0) || !std::isfinite(figures[i])) return NAN;
        logs += std::log2(figures[i]);
    }
    return std::exp2(logs / static_cast<double>(n));
}
