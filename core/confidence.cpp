// SPDX-License-Identifier: GPL-3.0-or-later
// Mean, standard error and 95 % confidence half-interval of the kept rates.
#include "common/statistics.h"
#include "core/harness.h"

void calc_confidence(const double* scores, double* c_half_interval, double* smean, double* sdev, int iscore) {
    if (iscore == 1) {
        *smean = scores[0];
        *sdev = 0.0;
        *c_half_interval = 0.0;
        return;
    }
    const double mean = mean_of_five(scores);
    const double se = standard_error_of_mean(sample_standard_deviation(scores, 5, mean), 5);
    *smean = mean;
    *sdev = se;  // the standard error of the mean, not the rates' deviation
    *c_half_interval = half_interval_95_of_five(se);
}

int seek_confidence(double* scores, double newscore, double* c_half_interval, double* smean, double* sdev,
                    int iscore) {
    double half = 0.0, mean = 0.0, best = 0.0;
    calc_confidence(scores, &half, &mean, &best, iscore);
    int chosen = -1;
    // Each place tries the new rate and then gets its old one back, so the set is unchanged until
    // the best place is known.
    for (int i = 0; i < 5; ++i) {
        double old = scores[i];
        scores[i] = newscore;
        double h = 0.0, m = 0.0, se = 0.0;
        calc_confidence(scores, &h, &m, &se, iscore);
        scores[i] = old;
        // Strictly less: a swap that only equals the present error is not made.
        if (se < best) {
            best = se;
            chosen = i;
        }
    }
    if (chosen >= 0) scores[chosen] = newscore;
    // The out-parameters always describe the kept set.
    calc_confidence(scores, c_half_interval, smean, sdev, iscore);
    // -1 means that a rate was replaced, 0 that no swap helped.
    return chosen >= 0 ? -1 : 0;
}
