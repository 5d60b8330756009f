// Mean, standard error and 95 % confidence half-interval of the kept rates.
#include <cmath>

#include "core/harness.h"

// Measures the spread of five rates and narrows it by swapping in new ones. For 98, 99, 100, 101
// and 102 the squares sum to 10, giving a standard error of 0.707 and a half-interval of 1.963.
// With iscore 1 only the first rate counts and the spread is 0.
void calc_confidence(const double* scores, double* c_half_interval, double* smean, double* sdev, int iscore) {
    if (iscore == 1) {
        *smean = scores[0];
        *sdev = 0.0;
        *c_half_interval = 0.0;
        return;
    }
    double mean = (scores[0] + scores[1] + scores[2] + scores[3] + scores[4]) * 0.2;
    double q = 0.0;
    for (int i = 0; i < 5; ++i) q += (scores[i] - mean) * (scores[i] - mean);
    double se = std::sqrt(q * 0.25) / std::sqrt(5.0);
    *smean = mean;
    *sdev = se;
    // Student's t for 4 degrees of freedom at 97.5 %.
    *c_half_interval = 2.776 * se;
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
