// SPDX-License-Identifier: GPL-3.0-or-later
// The closing block of one drive: its mean rate, DiskMarks and the
// comparison with the reference drive (3.42 megabytes per second).
#include <cstdio>

#include "common/result_record.h"
#include "common/results_log.h"
#include "disk/disktest.h"

namespace {
// Averages the cached and uncached rates of a drive with equal weight and puts the mean on a scale
// where the reference drive scores 100. The text goes to the log line by line, while
// record_disk_total gets the same figures unrounded.
const char* const kStars69 = "*********************************************************************";
const char* const kStars70 = "**********************************************************************";
const double kPerReference = 0.29239766081871343;  // the double nearest to 1/3.42
}  // namespace

void write_disk_total(const char* drive, double cached, double uncached) {
    const double avg = (uncached + cached) * 0.5;
    // Holds the longest drive root plus the sentence around it.
    char line[kDriveRootSize + 128];
    passtring("");
    passtring(kStars69);
    std::snprintf(line, sizeof line, "Total Disk I/O performance for drive %s is: %.3g Megabytes/sec.", drive, avg);
    passtring(line);
    // The cast drops the fraction, so a score of 199.9 is logged as 199.
    std::snprintf(line, sizeof line, "Total Disk Score:  %ld DiskMarks", static_cast<long>(avg * kPerReference * 100));
    passtring(line);
    record_disk_total(avg, avg * kPerReference * 100);
    // The percentage is the score's distance from 100: a mean of 6.84 scores 200 and reads 100.0%
    // faster, 1.71 scores 50 and reads 50.0% slower.
    if (avg > 3.42)
        std::snprintf(line, sizeof line, "This drive is %.1f%% faster than a Seagate Mode 3 EIDE Decathalon",
                      avg * kPerReference * 100 - 100);
    else
        std::snprintf(line, sizeof line, "This drive is %.1f%% slower than a Seagate Mode 3 EIDE Decathalon",
                      100 - avg * kPerReference * 100);
    passtring(line);
    passtring(kStars70);
}
