// SPDX-License-Identifier: GPL-3.0-or-later
#include "results/regression_check.h"

#include <cstdio>

#include "common/statistics.h"

namespace {

using history::RunSummary;
using history::TestFigures;

// One figure of a run, by the name the check gives it.
struct Figure {
    // Also the key that pairs a figure with the same one of an earlier run, so both sides must
    // build it alike.
    std::string name;
    // Empty when the run gave no such figure; the check then passes over it.
    std::optional<double> value;
    // In per cent of the value. The marks carry none, so the interval rule can apply to test rates
    // only.
    std::optional<double> half_width_percent;
};

// Used for the current run and the earlier ones alike, which is what makes the names match.
std::vector<Figure> figures_of(const RunSummary& s) {
    std::vector<Figure> f = {{"overall mark", s.overall, {}},
                             {"integer mark", s.integer_mark, {}},
                             {"FPU mark", s.fpu_mark, {}},
                             {"disk mark", s.disk_mark, {}},
                             {"video mark", s.video_mark, {}}};
    // The section in front keeps tests of the same name in two sections apart.
    for (const TestFigures& t : s.tests)
        f.push_back({std::string(t.section) + " " + t.name + " rate", t.rate, t.half_width_percent});
    return f;
}

// The result points into `list`, so the list must stay alive and unchanged while it is used.
const Figure* find(const std::vector<Figure>& list, const std::string& name) {
    for (const Figure& f : list)
        if (f.name == name) return &f;
    return nullptr;
}

// Six significant digits: 1234567 reads "1.23457e+06".
std::string number(double v) {
    char buf[40];
    std::snprintf(buf, sizeof buf, "%.6g", v);
    return buf;
}

}  // namespace

CheckOutcome check_against_earlier(const RunSummary& current, const std::vector<RunSummary>& earlier) {
    CheckOutcome out;
    if (earlier.size() < static_cast<size_t>(kCheckRunsNeeded)) {
        out.note = "only " + std::to_string(earlier.size()) + " earlier run" + (earlier.size() == 1 ? "" : "s") +
                   " of these settings on this machine; the check needs " + std::to_string(kCheckRunsNeeded);
        return out;
    }
    // Filled completely before the loop below takes pointers into it, since a growing vector may
    // move its elements.
    std::vector<std::vector<Figure>> before;
    for (const RunSummary& e : earlier) before.push_back(figures_of(e));
    for (const Figure& now : figures_of(current)) {
        if (!now.value) continue;
        std::vector<const Figure*> theirs;
        for (const std::vector<Figure>& b : before)
            if (const Figure* f = find(b, now.name); f != nullptr && f->value) theirs.push_back(f);
        // The minimum holds for each figure too: of five earlier runs, two with a video mark are
        // too few to judge that mark.
        if (theirs.size() < static_cast<size_t>(kCheckRunsNeeded)) continue;
        std::vector<double> values;
        for (const Figure* f : theirs) values.push_back(*f->value);
        const double mean = mean_of(values.data(), values.size());
        const double sd = sample_standard_deviation(values.data(), values.size(), mean);
        const std::string of = " the " + std::to_string(theirs.size()) + " earlier runs";
        // With a mean of 100 and a deviation of 2 the limit is 94: 93.9 is reported, 94 is not.
        // When the earlier values are identical the deviation is 0 and the limit is the mean
        // itself.
        if (*now.value < mean - 3 * sd) {
            out.regressions.push_back(now.name + " " + number(*now.value) + " is below the mean of" + of + " (" +
                                      number(mean) + ") by more than three standard deviations (3 x " + number(sd) +
                                      ")");
            // One line per figure: what the mean already condemns is not tried against the
            // intervals.
            continue;
        }
        // A long test's interval wholly below each earlier interval.
        if (!current.long_test || !now.half_width_percent) continue;
        // The upper end of the current interval: 90 with 2 % gives 91.8, which lies below an
        // earlier 100 with 3 %, whose lower end is 97.
        const double top = *now.value * (1 + *now.half_width_percent / 100);
        // One earlier run without an interval is enough to make this false. The count check above
        // guarantees at least one comparison, so it cannot stay true for want of runs.
        bool below_all = true;
        for (const Figure* f : theirs)
            below_all = below_all && f->half_width_percent && top < *f->value * (1 - *f->half_width_percent / 100);
        if (below_all)
            out.regressions.push_back(now.name + " " + number(*now.value) + " +/- " +
                                      number(*now.half_width_percent) + " %: its 95 % interval lies below those of" +
                                      of);
    }
    return out;
}
