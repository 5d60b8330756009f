// SPDX-License-Identifier: GPL-3.0-or-later
// The result record: every figure of one benchmark run, as numbers, filled
// by the run driver and the sections while the run goes (never inside a
// timed interval). Every machine-readable output is made from it; nothing
// in it is parsed back from the log's text.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "common/build_info.h"
#include "plat/conditions.h"
#include "plat/display.h"
#include "plat/sysinfo.h"

// One work-size field of a self-sizing test's record after a try
// ("tables" 4): where the calibration landed.
struct CalibratedSize {
    const char* name = "";
    uint32_t value = 0;
};

struct CpuTestRecord {
    int index = 0;             // entry of the test table, 0 to 10
    const char* name = "";     // short name, for people and tools
    const char* unit = "";     // what one unit of the rate counts
    double rate = 0.0;         // mean rate, in `unit` per second
    double score = 0.0;        // rate against the reference machine's, times 100
    uint32_t tries = 0;        // tries measured
    double stdev = 0.0;        // standard deviation of the kept rates
    double half_width_percent = 0.0;  // 95 % half-interval of the mean, in per cent of it
    bool reached_bound = true; // long test: the interval came within 5 % of the mean
    // Per try, in order, the calibrated sizes its record held; empty for a
    // test of fixed size.
    std::vector<std::vector<CalibratedSize>> sizes;
};

// One reading of the drift probe (common/drift_probe.h), taken between
// two CPU tests.
struct DriftProbeRecord {
    int tests_done = 0;  // CPU tests measured before it: 0 before the first
    double rate = 0.0;   // millions of probe steps per second; 0: it timed nothing
};

struct DiskPassRecord {
    int loop = 0;             // 1 to the phase's loop count
    const char* kind = "";    // "sequential write", "sequential read", "random write", "random read"
    uint64_t bytes = 0;       // bytes the pass moves
    int64_t microseconds = 0; // its time; -1 when it failed
};

struct DiskPhaseRecord {
    bool measured = false;              // the phase gave a rate
    double megabytes_per_second = 0.0;  // megabyte: 1,000,000 bytes
    std::vector<DiskPassRecord> passes;
};

struct DiskDriveRecord {
    std::string drive;        // the drive's root (mount point)
    int loops = 0;            // loops per phase
    DiskPhaseRecord cached, uncached;
    bool complete = false;    // both phases measured and the total written
    double average = 0.0;     // mean of the two rates, megabytes per second
    double score = 0.0;       // DiskMarks before truncation
    plat::DriveInfo device;   // what holds the drive, read before its first phase
    std::string caching_refused;  // why caching could not be switched off; "" when it could
    // What ended the drive's test on its error line: the first failure's
    // message and the system's reason; "" when nothing failed.
    std::string error;
    std::string directory;    // where the test file was made (the root, or the --drive DIR)
};

struct VideoTestRecord {
    const char* name = "";
    int32_t elapsed_ms = 0;   // the test's duration as vistrope reported it
    int32_t count = 0;        // work counted (figures, lines) or the nominal count
    double rate = 0.0;        // per second, as the log line shows it before rounding
    int32_t score = 0;
    bool measured = true;     // false: the 3-D test found no OpenGL
};

struct ResultRecord {
    // Settings of the run.
    uint32_t sections = 0;    // 0 all, 1 CPU, 2 disk, 3 video
    int multi_threaded = 0;
    int long_test = 0;
    bool finished = false;    // the run reached its end and no section ended on an error line
    // When it started and ended (milliseconds since 1970-01-01 UTC, the
    // wall clock) and on which host: read outside every timed interval.
    int64_t started_ms = 0, ended_ms = 0;
    std::string host;

    // The machine and the program that produced the figures.
    plat::SystemInfo system;
    std::string toolkit;
    plat::DisplayGL opengl;   // of the display, asked only for a run with the video test
    BuildInfo build;
    // The machine's state at the start and the end, and what it means for
    // the figures (filled by record_run_end).
    plat::ConditionSample conditionsStart, conditionsEnd;
    bool ended = false;
    std::vector<std::string> warnings;

    std::vector<CpuTestRecord> cpu;
    std::vector<DriftProbeRecord> probe;  // in the order taken
    bool cpu_marks_written = false;
    double overall = 0.0, integer_mark = 0.0, fpu_mark = 0.0;  // before truncation
    // The geometric mean of the tests' indexes times 100 (no test outweighs
    // the others); NaN when a test has no positive index.
    double balanced_mark = 0.0;

    std::vector<DiskDriveRecord> drives;

    bool video_measured = false;
    VideoTestRecord video[6];
    int32_t rectcount1 = 0, rectcount2 = 0;
    double video_total = 0.0;  // before truncation

    std::vector<std::string> log_lines;  // the results log of the run, verbatim
};

extern ResultRecord result_record;

// The name the record gives the video test `index` (0 to 5); "" outside
// the range. The CPU tests' names and units are columns of their table.
const char* video_test_name(int index);

// The calls below fill result_record at the points where the run writes
// its result lines.
void record_run_start(uint32_t sections, int multi, int longTest);
// The run reached its end step: finished unless a section ended on its
// error line on the way (what this returns).
bool record_run_finished();
// After the run, whichever way it ended: the closing sample and the warnings.
void record_run_end();
// A line appended to the results log; recorded from the start of a run
// until the log is cleared again.
void record_log_line(const char* text);
void record_log_cleared();
// The calibrated sizes after one try of the test being measured; the next
// record_cpu_test takes those gathered since the last one.
void record_try_sizes(std::vector<CalibratedSize> sizes);
// One CPU test, named as its table row names it, from the harness's
// figures: `mean`, the standard error of the mean `stderr_mean`, `numtries`
// (0 in the short test) and the harness's result (-1: the long test gave up
// before its bound).
void record_cpu_test(int i, const char* name, const char* unit, double mean, double reference, double stderr_mean, uint32_t numtries, int result);
// A reading of the drift probe, taken after `testsDone` CPU tests.
void record_drift_probe(int testsDone, double rate);
// The rates of the run's probe readings, in order.
std::vector<double> drift_probe_rates(const ResultRecord& r);
// The marks of the score block, and beside them the balanced mark of the
// tests recorded so far.
void record_cpu_marks(long double overall, long double integer, long double fpu);
// 100 times the geometric mean of the tests' indexes (score / 100), integer
// and floating-point tests alike; NaN when one is not positive.
double balanced_mark_of(const std::vector<CpuTestRecord>& cpu);
void record_disk_drive(const char* drive, int loops);
void record_disk_pass(bool uncached, int loop, int pass, uint64_t bytes, uint32_t ticks);
void record_disk_phase(bool uncached, double megabytes_per_second);
void record_disk_total(double average, double score);
// The uncached phase of the current drive found that caching cannot be
// switched off there, for the reason `why`.
void record_disk_caching_refused(const char* why);
// A failure that will end the current drive's phase: its message and the
// system's reason ("" when it gave none). The first one of a drive is kept.
void record_disk_failure(const char* message, const char* reason);
// The drive's test ended on the error line `line`.
void record_disk_error_line(const char* line);
// The directory the current drive's test file was made in.
void record_disk_directory(const char* directory);
void record_video_test(int i, int32_t elapsed, int32_t count, long double rate, int32_t score, bool measured);
void record_video_total(long double total, int32_t rectcount1, int32_t rectcount2);
