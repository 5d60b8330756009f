// Result lines: rates and scores against the reference machine, computed in
// extended precision and stored to single precision after each addition.
#include <cmath>
#include <cstdio>

#include "core/reference.h"
#include "core/result_record.h"
#include "core/results_log.h"
#include "core/timeconv.h"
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

// `fmt` must take an int and two longs, in that order. The int32_t results of trunc32 widen to
// long here, as %ld needs. The log copies the text, so a local buffer is enough.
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
// An index of 1.0 scores 100. The product is cut, not rounded: 1.15 is stored in single precision
// as about 1.14999998, so it scores 114.
long score_of(float theIndex) { return trunc32(static_cast<ld>(theIndex) * 100); }
// The double nearest 0.001, which lies just above it: a mean that is a whole
// multiple of 1000 shows its exact thousands (0.001L lies below and would
// show one less).
const ld kThousandth = 0.001;
}  // namespace

// Tests must arrive in ascending order. Test 0 restarts the overall and integer sums and leaves
// its mean for test 1, and test 3 restarts the floating-point sum. The first switch adds up the
// index, the second writes the line.
void DoStringInput(int i, float theIndex, float theMean) {
    ld idx = theIndex;
    switch (i) {
        case 0:
            globalindex = theIndex;
            intindex = theIndex;
            tempindex2 = theMean;
            return;
        case 1: {
            // At this point globalindex holds just the two sorts, so half of it is their average.
            // Indexes 1.0 and 1.5 sum to 2.5 and score 125; means 40 and 2 show as 21.0.
            globalindex = static_cast<float>(globalindex + idx);
            intindex = static_cast<float>(intindex + idx);
            float rate = static_cast<float>((static_cast<ld>(tempindex2) + theMean) * 0.5L);
            line_f("test %d.) Sorts/Hashes per second:  %.1f;  Score:  %ld", i, rate,
                   trunc32(static_cast<ld>(globalindex) * 0.5L * 100));
            return;
        }
        // With tests 0 and 1 these make six integer tests, which is why the integer mark is
        // divided by six.
        case 2: case 6: case 7: case 8:
            globalindex = static_cast<float>(globalindex + idx);
            intindex = static_cast<float>(intindex + idx);
            break;
        case 3:
            globalindex = static_cast<float>(globalindex + idx);
            // Assigned, not added, so the sum of an earlier run is dropped. A floating-point test
            // reported before this one would be lost.
            fpindex = theIndex;
            break;
        // With test 3 these make five floating-point tests, matching the factor 0.2 in
        // write_overall_score.
        case 4: case 5: case 9: case 10:
            globalindex = static_cast<float>(globalindex + idx);
            fpindex = static_cast<float>(fpindex + idx);
            break;
        // An unknown test number changes no sum and writes no line.
        default:
            return;
    }
    ld mean = theMean;
    switch (i) {
        case 2: line_ld("test %d.) BitOps per second:  %ld;  Score:  %ld", i, trunc32(kThousandth * mean), score_of(theIndex)); break;
        case 3: line_ld("test %d.) KFlops per second:  %ld;  Score:  %ld", i, trunc32(mean), score_of(theIndex)); break;
        case 4: line_f("test %d.) Integrations per second:  %.2f;  Score:  %ld", i, theMean, score_of(theIndex)); break;
        case 5: line_f("test %d.) Transformations per second:  %.1f;  Score:  %ld", i, theMean, score_of(theIndex)); break;
        // The mean is scaled before it is cut, or small rates would lose nearly all their digits:
        // 1.1498 shows as 114, not 1.
        case 6: line_ld("test %d.) Pointer Iterations per second:  %ld;  Score:  %ld", i, trunc32(mean * 100), score_of(theIndex)); break;
        case 7: line_ld("test %d.) Modulation Iterations per second:  %ld;  Score:  %ld", i, trunc32(mean * 10000), score_of(theIndex)); break;
        case 8: line_ld("test %d.) KB/s Compressed & Decompressed:  %ld;  Score:  %ld", i, trunc32(kThousandth * mean), score_of(theIndex)); break;
        // The shown figure depends on the index as well as the mean: a mean of 2.0 with an index
        // of 1.5 shows 300.
        case 9: line_ld("test %d.) Patterns Iterated per second:  %ld;  Score:  %ld", i, trunc32(mean * idx * 100), score_of(theIndex)); break;
        case 10:
            line_ld("test %d.) MatrixOps per second:  %ld;  Score:  %ld", i, trunc32(mean), score_of(theIndex));
            passtring("");
            break;
        default: break;
    }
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
// There is no range check here, so `i` must be 0 to 5; DoVideoInput checks it first. The array is
// rebuilt on each call and so holds the current timings.
int32_t elapsed_of(int i) {
    const int32_t e[6] = {times.elapsed1, times.elapsed2, times.elapsed3, times.elapsed4, times.elapsed5, times.elapsed6};
    return e[i];
}
// Per-second rate over whole seconds; a test shorter than one second divides
// by its fractional seconds instead of by zero, and an empty one rates 0.
ld per_second(ld count, int32_t elapsed) {
    // The sign is tested before the cast, as a negative duration would turn into a huge unsigned
    // one.
    uint32_t secs = elapsed > 0 ? TicksToSecs(static_cast<uint32_t>(elapsed)) : 0;
    if (secs > 0) return count / secs;
    // 500 items in 800 ticks, with zero whole seconds, rate 500 / 0.8 = 625.
    if (elapsed > 0) return count / (static_cast<ld>(elapsed) * 0.001L);
    return 0;
}
// The 3-D test is the one that may not run: where no OpenGL context can be
// made, vistrope still sends the five 2-D timings, with elapsed6 0.
bool three_d_measured() { return times.elapsed6 != 0; }
}  // namespace

void DoVideoInput(plat::Window* hWnd, int i, int32_t vidtest, int32_t scores) {
    if (i < 0 || i > 5) return;
    int32_t elapsed = elapsed_of(i);
    // Less time means a higher score: `scores` of 9000 against 6000 elapsed gives 150. A zero or
    // negative duration scores 0 instead of dividing by it.
    int32_t score = elapsed > 0 ? trunc32(static_cast<ld>(scores) / elapsed * 100) : 0;
    // Test 0 restarts the video sum, so it must come first. Later scores are added as unsigned
    // values, because signed overflow would be undefined.
    if (i == 0)
        videoglobal = score;
    else
        videoglobal = static_cast<int32_t>(static_cast<uint32_t>(videoglobal) + static_cast<uint32_t>(score));
    char buf[200];
    // Tests 0 and 2 take their counts from `times`, the others from `vidtest`.
    switch (i) {
        case 0:
            std::snprintf(buf, sizeof buf, "1.) Figure Drawing Test:  %ld figures drawn per second; Score:  %ld",
                          static_cast<long>(trunc32(per_second(times.rectcount1, elapsed))), static_cast<long>(score));
            break;
        case 1:
            std::snprintf(buf, sizeof buf, "2.) Font Scrolling Test:  %.1f screens drawn per second; Score:  %ld",
                          static_cast<double>(per_second(vidtest, elapsed)), static_cast<long>(score));
            break;
        case 2:
            std::snprintf(buf, sizeof buf, "3.) Line/Arc Drawing Test:  %ld lines drawn per second; Score:  %ld",
                          static_cast<long>(trunc32(per_second(times.rectcount2, elapsed))), static_cast<long>(score));
            break;
        case 3:
            std::snprintf(buf, sizeof buf, "4.) BMP Drawing Test:  %.1f BMPs drawn per second; Score:  %ld",
                          static_cast<double>(per_second(vidtest, elapsed)), static_cast<long>(score));
            break;
        case 4:
            std::snprintf(buf, sizeof buf, "5.) Window Invocation Test:  %.1f windows drawn per second; Score:  %ld",
                          static_cast<double>(per_second(vidtest, elapsed)), static_cast<long>(score));
            break;
        default:
            if (three_d_measured())
                std::snprintf(buf, sizeof buf, "6.) 3-D Rendering Test:  %.1f 3-D renders per second; Score:  %ld",
                              static_cast<double>(per_second(vidtest, elapsed)), static_cast<long>(score));
            else
                std::snprintf(buf, sizeof buf,
                              "6.) 3-D Rendering Test:  not measured, no OpenGL on this display; Score:  %ld",
                              static_cast<long>(score));
            break;
    }
    // Must pick the same count as the switch above, or the recorded rate would differ from the
    // printed one.
    const int32_t count = i == 0 ? times.rectcount1 : i == 2 ? times.rectcount2 : vidtest;
    // The last argument can be false only for test 5.
    record_video_test(i, elapsed, count, per_second(count, elapsed), score, i != 5 || three_d_measured());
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
