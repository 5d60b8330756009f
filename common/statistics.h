// SPDX-License-Identifier: GPL-3.0-or-later
// Statistics of a few figures (rates, scores): the long test's confidence
// rule, the --repeat statistics and the result record all take them from
// here. Each function does its arithmetic in one fixed order, so a figure
// comes out the same to the last bit wherever it is computed.
#pragma once
#include <cstddef>

// Student's t quantile at 97.5 % for 4 degrees of freedom: the mean of five
// figures, plus or minus this many standard errors, is their 95 %
// confidence interval.
inline constexpr double kStudentT975FourDegrees = 2.776;

// The sum of the n figures, in order, divided by n.
double mean_of(const double* figures, size_t n);
// The mean of five figures as the confidence rule takes it: their sum, in
// order, times 0.2.
double mean_of_five(const double* figures);
// The sample standard deviation (divisor n - 1) around `mean`, from the
// deviations themselves rather than a sum of squares, so that rates of 1e9
// that differ by a few units keep their digits. n is at least 2.
double sample_standard_deviation(const double* figures, size_t n, double mean);
// The standard error of a mean of n figures with that sample deviation.
double standard_error_of_mean(double sample_deviation, size_t n);
// The sample deviation back from the standard error of a mean of n figures.
double sample_deviation_from_standard_error(double standard_error, size_t n);
// Half the width of the 95 % confidence interval of a mean of five figures.
double half_interval_95_of_five(double standard_error);
// The geometric mean of the n figures: 2 to the mean of their base-2
// logarithms (so powers of two give exact results); NaN for n = 0 or when
// a figure is not a positive finite number.
double geometric_mean_of(const double* figures, size_t n);
// The deviation as a percentage of the mean's size (the mean not 0).
double coefficient_of_variation_percent(double deviation, double mean);
