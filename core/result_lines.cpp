// SPDX-License-Identifier: GPL-3.0-or-later
// Result lines: rates and scores against the reference machine, computed in
// extended precision and stored to single precision after each addition.
#include <cmath>
#include <cstdio>

#include "common/result_record.h"
#include "common/results_log.h"
#include "common/timeconv.h"
#include "core/reference.h"
#include "core/test_table.h"
#include "videolink/times.h"

// Converting an out-of-range floating value to an integer is undefined in C++, so both ends are
// handled before the cast. NaN is tested first because it fails both comparisons. 12.9 gives 12
// and -12.9 gives -12.
int32_t trunc32(long double v) {
    if (std::isnan(v)) return 0;
    if (v >= 2147483647.0L) return INT32_MAX;
    if (v <= -2147483648.0L) return INT32_MIN;
    return static_cast<int32_t>(v);
}

namespace {
using ld = long double;

void line_ld(const char* fmt, int i, long rate, long score) {
    char buf[160];
    std::snprintf(buf, sizeof buf, fmt, i, rate, score);
    passtring(buf);
}
void line_f(const char* fmt, int i, float rate, long score) {
    char buf[160];
    std::snprintf(buf, sizeof buf, fmt, i, static_cast<double>(rate), score);
    passtring(buf);
}
long score_of(float theIndex) { return trunc32(static_cast<ld>(theIndex) * 100); }
}  // namespace

void DoStringInput(int i, float theIndex, float theMean) {
    if (i < 0 || i >= kNumTests) return;
    const cpu_test& t = cpu_tests[i];
    const ld idx = theIndex;
    switch (t.mark) {
        case Mark::FirstInteger:
            globalindex = theIndex;
            intindex = theIndex;
            break;
        case Mark::Integer:
            globalindex = static_cast<float>(globalindex + idx);
            intindex = static_cast<float>(intindex + idx);
            break;
        case Mark::FirstFpu:
            globalindex = static_cast<float>(globalindex + idx);
            fpindex = theIndex;
            break;
        case Mark::Fpu:
            globalindex = static_cast<float>(globalindex + idx);
            fpindex = static_cast<float>(fpindex + idx);
            break;
    }
    const ld mean = theMean;
    switch (t.shown) {
        case Shown::None:
            tempindex2 = theMean;
            return;
        case Shown::SortAverage: {
            float rate = static_cast<float>((static_cast<ld>(tempindex2) + theMean) * 0.5L);
            line_f(t.line, i, rate, trunc32(static_cast<ld>(globalindex) * 0.5L * 100));
            break;
        }
        case Shown::Whole: line_ld(t.line, i, trunc32(t.scale * mean), score_of(theIndex)); break;
        case Shown::WholeByIndex: line_ld(t.line, i, trunc32(mean * idx * 100), score_of(theIndex)); break;
        case Shown::Fraction: line_f(t.line, i, theMean, score_of(theIndex)); break;
    }
    // The section's last line is followed by an empty one.
    if (i == kNumTests - 1) passtring("");
}

// Call it after the last CPU test, since the divisors are fixed at eleven, six and five tests; a
// skipped test counts as zero.
void write_overall_score() {
    // The factors are the double values of 1/11, 1/6 and 0.2; the products
    // are formed in extended precision before truncation.
    const ld overall = static_cast<ld>(globalindex) * 100 * static_cast<ld>(1.0 / 11.0);
    // An integer sum of 9.03 gives about 150.5 and prints as 150.
    const ld integer = static_cast<ld>(intindex) * 100 * static_cast<ld>(1.0 / 6.0);
    const ld fpu = static_cast<ld>(fpindex) * 100 * static_cast<ld>(0.2);
    char buf[200];
    std::snprintf(buf, sizeof buf, "OVERALL SCORE: %d QbxMarks  IntegerMark:  %d  FPUMark:  %d", trunc32(overall),
                  trunc32(integer), trunc32(fpu));
    passtring(buf);
    // The record gets the marks before truncation, while the line above shows them cut.
    record_cpu_marks(overall, integer, fpu);
    // A score above 100 but below 101 truncates to 100; the comparison then
    // still tells how much faster it is instead of a negative "slower" figure.
    if (trunc32(overall) > 100 || overall > totalscore)
        std::snprintf(buf, sizeof buf, "This CPU is %.1f%% faster than a Micron P90 PowerStation.",
                      static_cast<double>(overall - totalscore));
    else
        std::snprintf(buf, sizeof buf, "This CPU is %.1f%% slower than a Micron P90 PowerStation.",
                      static_cast<double>(totalscore - overall));
    passtring(buf);
}

namespace {
// The six video lines: the test's time in the record, what its rate counts
// (the record's own count, or else the nominal count the caller passes) and
// how the line shows the rate (a whole number, or one decimal).
struct video_line {
    int32_t TIMES::*elapsed;
    int32_t TIMES::*counted;  // null: the nominal count
    bool whole;
    const char* line;
};
const video_line kVideoLines[6] = {
    {&TIMES::elapsed1, &TIMES::rectcount1, true, "1.) Figure Drawing Test:  %ld figures drawn per second; Score:  %ld"},
    {&TIMES::elapsed2, nullptr, false, "2.) Font Scrolling Test:  %.1f screens drawn per second; Score:  %ld"},
    {&TIMES::elapsed3, &TIMES::rectcount2, true, "3.) Line/Arc Drawing Test:  %ld lines drawn per second; Score:  %ld"},
    {&TIMES::elapsed4, nullptr, false, "4.) BMP Drawing Test:  %.1f BMPs drawn per second; Score:  %ld"},
    {&TIMES::elapsed5, nullptr, false, "5.) Window Invocation Test:  %.1f windows drawn per second; Score:  %ld"},
    {&TIMES::elapsed6, nullptr, false, "6.) 3-D Rendering Test:  %.1f 3-D renders per second; Score:  %ld"},
};
const char* const kThreeDNotMeasured = "6.) 3-D Rendering Test:  not measured, no OpenGL on this display; Score:  %ld";

// Per-second rate over whole seconds; a test shorter than one second divides
// by its fractional seconds instead of by zero, and an empty one rates 0.
ld per_second(ld count, int32_t elapsed) {
    uint32_t secs = elapsed > 0 ? TicksToSecs(static_cast<uint32_t>(elapsed)) : 0;
    if (secs > 0) return count / secs;
    if (elapsed > 0) return count / (static_cast<ld>(elapsed) * 0.001L);
    return 0;
}
// The 3-D test is the one that may not run: where no OpenGL context can be
// made, vistrope still sends the five 2-D timings, with elapsed6 0.
bool three_d_measured() { return times.elapsed6 != 0; }
}  // namespace

void DoVideoInput(plat::Window* hWnd, int i, int32_t vidtest, int32_t scores) {
    if (i < 0 || i > 5) return;
    const video_line& v = kVideoLines[i];
    const int32_t elapsed = times.*v.elapsed;
    int32_t score = elapsed > 0 ? trunc32(static_cast<ld>(scores) / elapsed * 100) : 0;
    if (i == 0)
        videoglobal = score;
    else
        videoglobal = static_cast<int32_t>(static_cast<uint32_t>(videoglobal) + static_cast<uint32_t>(score));
    const ld rate = per_second(v.counted != nullptr ? times.*v.counted : vidtest, elapsed);
    char buf[200];
    if (i == 5 && !three_d_measured())
        std::snprintf(buf, sizeof buf, kThreeDNotMeasured, static_cast<long>(score));
    else if (v.whole)
        std::snprintf(buf, sizeof buf, v.line, static_cast<long>(trunc32(rate)), static_cast<long>(score));
    else
        std::snprintf(buf, sizeof buf, v.line, static_cast<double>(rate), static_cast<long>(score));
    const int32_t count = v.counted != nullptr ? times.*v.counted : vidtest;
    record_video_test(i, elapsed, count, rate, score, i != 5 || three_d_measured());
    output_string(hWnd, buf);
}

// Needs the summed scores of a whole video run. A sum of 903 over six tests gives 150.5 and prints
// as 150; 752 over five gives 150.4.
void write_video_total(plat::Window* hWnd, bool full) {
    // The mean of what was measured: without the 3-D test, of five tests.
    const ld v = static_cast<ld>(videoglobal) * static_cast<ld>(three_d_measured() ? 1.0 / 6.0 : 0.2);
    char buf[200];
    std::snprintf(buf, sizeof buf, full ? "Total Video Score:  %ld VideoMarks" : "Total Video Score:  %ld",
                  static_cast<long>(trunc32(v)));
    output_string(hWnd, buf);
    record_video_total(v, times.rectcount1, times.rectcount2);
    // The comparison uses the uncut value, so 100.4 prints a total of 100 and then 0.4% faster.
    // Exactly 100 counts as 0.0% faster.
    if (v < totalscore)
        std::snprintf(buf, sizeof buf, "This Video Card is %.1f%% slower than a Matrox Impression Plus/220 4 MB VRAM",
                      static_cast<double>(totalscore - v));
    else
        std::snprintf(buf, sizeof buf, "This Video Card is %.1f%% faster than a Matrox Impression Plus/220 4 MB VRAM",
                      static_cast<double>(v - totalscore));
    output_string(hWnd, buf);
}
