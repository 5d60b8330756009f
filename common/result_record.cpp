// SPDX-License-Identifier: GPL-3.0-or-later
#include "common/result_record.h"

#include <chrono>
#include <cmath>

#include "common/drift_probe.h"
#include "common/run_warnings.h"
#include "common/statistics.h"
#include "plat/environment.h"

// Gathers the figures of one run in the global result_record. record_run_start wipes it and opens
// log capture, the sections then add their results, record_run_finished judges the disk errors,
// and record_run_end takes the closing sample and derives the warnings from what was gathered.
// Disk calls act on the drive added last, so record_disk_drive must come before them; without a
// drive they do nothing. Calibrated sizes wait in a side list until record_cpu_test takes them.
ResultRecord result_record;

namespace {

const char* const kVideoTests[6] = {"figure drawing", "font scrolling", "line/arc drawing",
                                    "bitmap drawing", "window invocation", "3-D rendering"};
const char* const kDiskPasses[4] = {"sequential write", "sequential read", "random write", "random read"};

// Lines that arrive while this is false are dropped.
bool g_logging = false;
std::vector<std::vector<CalibratedSize>> g_try_sizes;  // of the test being measured

// Points into the vector, so the result must not be kept across the adding of another drive.
DiskDriveRecord* current_drive() { return result_record.drives.empty() ? nullptr : &result_record.drives.back(); }

}  // namespace

namespace {

int64_t wall_clock_ms() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

}  // namespace

const char* video_test_name(int index) { return index >= 0 && index < 6 ? kVideoTests[index] : ""; }

void record_run_start(uint32_t sections, int multi, int longTest) {
    // A fresh record also resets the flags, so a run that stops early cannot inherit finished or
    // ended from the one before.
    result_record = ResultRecord{};
    g_try_sizes.clear();
    result_record.sections = sections;
    result_record.multi_threaded = multi;
    result_record.long_test = longTest;
    result_record.started_ms = wall_clock_ms();
    result_record.host = plat::HostName();
    result_record.system = plat::GatherSystemInfo("/");
    result_record.toolkit = plat::ToolkitVersion();
    // Only the video test draws with OpenGL; asking costs a context.
    if (sections == 0 || sections == 3) result_record.opengl = plat::DisplayOpenGL();
    result_record.build = program_build_info();
    result_record.conditionsStart = plat::SampleConditions("/");
    // The reset emptied these names; setting them here keeps all six rows named even when the
    // video test does not run.
    for (int i = 0; i < 6; ++i) result_record.video[i].name = kVideoTests[i];
    g_logging = true;
}

bool record_run_finished() {
    // A run whose disk section ended on "Error Measuring Disk I/O" did not
    // measure what it set out to, whatever ran after it.
    bool failed = false;
    // Only an error text counts here: a drive that is merely incomplete does not make the run
    // unfinished, and a run without drives passes.
    for (const DiskDriveRecord& d : result_record.drives) failed = failed || !d.error.empty();
    result_record.finished = !failed;
    return result_record.finished;
}

void record_run_end() {
    ResultRecord& r = result_record;
    r.conditionsEnd = plat::SampleConditions("/");
    r.ended = true;
    r.ended_ms = wall_clock_ms();
    // Assigns the list, while the drift and device warnings below append to it, so this must stay
    // first. It reads the CPU records, which must be in place by now.
    r.warnings = run_warnings(r.conditionsStart, r.conditionsEnd, r.system.logicalCores, r.build, r.cpu,
                              r.long_test == 1);
    if (std::string w = drift_warning(drift_probe_rates(r)); !w.empty()) r.warnings.push_back(std::move(w));
    for (std::string& w : device_warnings(r.conditionsStart, r.conditionsEnd, r.opengl.renderer, r.drives))
        r.warnings.push_back(std::move(w));
}

void record_log_line(const char* text) {
    if (g_logging) result_record.log_lines.emplace_back(text);
}

// Stops the capture but keeps the lines already recorded.
void record_log_cleared() { g_logging = false; }

void record_try_sizes(std::vector<CalibratedSize> sizes) { g_try_sizes.push_back(std::move(sizes)); }

void record_cpu_test(int i, const char* name, const char* unit, double mean, double reference, double stderr_mean, uint32_t numtries, int result) {
    if (i < 0 || i > 10) return;
    CpuTestRecord t;
    t.index = i;
    t.name = name;
    t.unit = unit;
    t.rate = mean;
    // A mean of 150 against a reference of 120 scores 125.
    t.score = mean / reference * 100;
    // The short test passes 0 although it measured once, so 0 is stored as 1.
    t.tries = numtries == 0 ? 1 : numtries;
    // The harness keeps five rates in the long test and gives the standard
    // error of their mean; one try has no spread.
    t.stdev = t.tries > 1 ? sample_deviation_from_standard_error(stderr_mean, 5) : 0.0;
    // A half-interval of 2 around a mean of 80 gives 2.5 per cent; a zero mean gives 0 instead of
    // a division by zero.
    t.half_width_percent = t.tries > 1 && mean != 0.0 ? half_interval_95_of_five(stderr_mean) / mean * 100 : 0.0;
    t.reached_bound = result == 0;
    // Tests of a fixed size record no sizes.
    for (std::vector<CalibratedSize>& s : g_try_sizes)
        if (!s.empty()) t.sizes.push_back(std::move(s));
    // Emptied so that the next test does not take over these sizes.
    g_try_sizes.clear();
    result_record.cpu.push_back(t);
}

void record_drift_probe(int testsDone, double rate) { result_record.probe.push_back({testsDone, rate}); }

std::vector<double> drift_probe_rates(const ResultRecord& r) {
    std::vector<double> rates;
    for (const DriftProbeRecord& p : r.probe) rates.push_back(p.rate);
    return rates;
}

void record_cpu_marks(long double overall, long double integer, long double fpu) {
    result_record.cpu_marks_written = true;
    result_record.overall = static_cast<double>(overall);
    result_record.integer_mark = static_cast<double>(integer);
    result_record.fpu_mark = static_cast<double>(fpu);
    // Computed from the tests recorded so far, so the marks belong after the last CPU test.
    result_record.balanced_mark = balanced_mark_of(result_record.cpu);
}

double balanced_mark_of(const std::vector<CpuTestRecord>& cpu) {
    std::vector<double> indexes;
    // Scores of 50 and 200 become 0.5 and 2, whose geometric mean is 1, for a mark of 100.
    for (const CpuTestRecord& t : cpu) indexes.push_back(t.score / 100);
    return geometric_mean_of(indexes.data(), indexes.size()) * 100;
}

void record_disk_drive(const char* drive, int loops) {
    DiskDriveRecord d;
    d.drive = drive;
    d.loops = loops;
    d.device = plat::GatherDriveInfo(drive);
    // Room for four passes per loop is taken up front (3 loops: 12), so recording up to that many
    // does not reallocate the list.
    d.cached.passes.reserve(static_cast<size_t>(loops) * 4);
    d.uncached.passes.reserve(static_cast<size_t>(loops) * 4);
    result_record.drives.push_back(std::move(d));
}

void record_disk_directory(const char* directory) {
    if (DiskDriveRecord* d = current_drive()) d->directory = directory;
}

void record_disk_pass(bool uncached, int loop, int pass, uint64_t bytes, uint32_t ticks) {
    DiskDriveRecord* d = current_drive();
    if (d == nullptr || pass < 0 || pass > 3) return;
    DiskPassRecord p;
    p.loop = loop;
    p.kind = kDiskPasses[pass];
    p.bytes = bytes;
    // The ticks are read as signed: 2500 stays 2500, while a value with the top bit set, such as
    // 0xFFFFFFFF, is stored as -1 for a failed pass. A valid time therefore has to stay below 2^31
    // microseconds, about 35 minutes.
    p.microseconds = static_cast<int32_t>(ticks) < 0 ? -1 : static_cast<int64_t>(ticks);
    (uncached ? d->uncached : d->cached).passes.push_back(p);
}

void record_disk_phase(bool uncached, double megabytes_per_second) {
    DiskDriveRecord* d = current_drive();
    if (d == nullptr) return;
    DiskPhaseRecord& phase = uncached ? d->uncached : d->cached;
    phase.measured = true;
    phase.megabytes_per_second = megabytes_per_second;
}

void record_disk_total(double average, double score) {
    DiskDriveRecord* d = current_drive();
    if (d == nullptr) return;
    d->complete = true;
    d->average = average;
    d->score = score;
}

void record_disk_caching_refused(const char* why) {
    DiskDriveRecord* d = current_drive();
    // The first reason is kept; later refusals on the same drive change nothing.
    if (d != nullptr && d->caching_refused.empty()) d->caching_refused = why;
}

void record_disk_failure(const char* message, const char* reason) {
    DiskDriveRecord* d = current_drive();
    // Later failures often follow from the first, so the first message stands.
    if (d == nullptr || !d->error.empty()) return;
    d->error = message;
    // "Write failed" with the reason "disk full" becomes "Write failed (disk full)"; reason may be
    // empty but not null.
    if (reason[0] != '\0') d->error += std::string(" (") + reason + ")";
}

void record_disk_error_line(const char* line) {
    DiskDriveRecord* d = current_drive();
    // The error line is a fallback: a failure recorded earlier says more and is not overwritten.
    if (d != nullptr && d->error.empty()) d->error = line;
}

void record_video_test(int i, int32_t elapsed, int32_t count, long double rate, int32_t score, bool measured) {
    if (i < 0 || i > 5) return;
    // Each test has a fixed slot, so a second call replaces the first, and the name set at the
    // start stays.
    VideoTestRecord& v = result_record.video[i];
    v.elapsed_ms = elapsed;
    v.count = count;
    v.rate = static_cast<double>(rate);
    v.score = score;
    v.measured = measured;
}

void record_video_total(long double total, int32_t rectcount1, int32_t rectcount2) {
    result_record.video_measured = true;
    result_record.video_total = static_cast<double>(total);
    result_record.rectcount1 = rectcount1;
    result_record.rectcount2 = rectcount2;
}
