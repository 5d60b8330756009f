// SPDX-License-Identifier: GPL-3.0-or-later
#include "results/json_document.h"

#include <cmath>
#include <cstdio>
#include <nlohmann/json.hpp>

#include "common/allocator_note.h"
#include "common/drift_probe.h"
#include "common/run_warnings.h"
#include "history/listing.h"
#include "results/output_file.h"

namespace {

using json = nlohmann::ordered_json;  // keys in the order written: "format" first

// A figure that is not finite (a rate of a test that measured no time) is
// written as null: JSON has no other spelling for it.
json figure(double v) { return std::isfinite(v) ? json(v) : json(nullptr); }

// A run of everything has sections 0, which falls to the default; runs_cpu and runs_disk both hold
// for that value.
const char* section_name(uint32_t sections) {
    switch (sections) {
        case 1: return "cpu";
        case 2: return "disk";
        case 3: return "video";
        default: return "all";
    }
}

// The drift probe's readings, where the run took any (documents of older
// runs have none).
void add_drift_probe(json& cpu, const ResultRecord& r) {
    // Leaves the key out altogether instead of writing null, so a reader must test for "probe"
    // before using it.
    if (r.probe.empty()) return;
    json readings = json::array();
    // A rate of zero or below counts as no reading and becomes null, but its entry stays, so
    // tests_done still shows where in the run it was taken.
    for (const DriftProbeRecord& p : r.probe)
        readings.push_back({{"tests_done", p.tests_done}, {"rate", p.rate > 0 ? figure(p.rate) : json(nullptr)}});
    // Level and change come from the rates drift_probe_rates takes from the record, not from the
    // readings array built above.
    const std::vector<double> rates = drift_probe_rates(r);
    cpu["probe"] = {{"unit", kDriftProbeUnit},
                    {"readings", readings},
                    {"level", figure(drift_level(rates))},
                    {"change_percent", figure(drift_change_percent(rates))}};
}

// Per try, the sizes a self-sizing test's calibration landed on; tests of
// a fixed size (and documents of older programs) have none.
void add_calibrated_sizes(json& test, const CpuTestRecord& t) {
    if (t.sizes.empty()) return;
    json tries = json::array();
    // One object per try, in the order of the tries. Within a try the size's name is the key, so a
    // name that came twice would keep its last value.
    for (const std::vector<CalibratedSize>& one : t.sizes) {
        json sizes = json::object();
        for (const CalibratedSize& s : one) sizes[s.name] = s.value;
        tries.push_back(sizes);
    }
    test["sizes"] = tries;
}

// A multi-threaded run names the tests whose figure measures the page
// allocator more than the processors.
void add_allocator_note(json& cpu, const ResultRecord& r) {
    // Adds nothing to a run that was not multi-threaded, nor to one where no test is
    // allocator-bound; the key is then absent, not null.
    if (r.multi_threaded != 1) return;
    std::vector<std::string> names;
    for (const CpuTestRecord& t : r.cpu)
        if (is_allocator_bound_test(t.index)) names.push_back(t.name);
    if (names.empty()) return;
    cpu["allocator_bound"] = {{"tests", names}, {"note", allocator_bound_note(names)}};
}

// Builds tests and marks first, then lets the two add_ functions append their optional keys to the
// finished object. As ordered_json keeps the order of insertion, the order of these calls is the
// order of the keys in the document.
json cpu_json(const ResultRecord& r) {
    json tests = json::array();
    for (const CpuTestRecord& t : r.cpu) {
        tests.push_back({{"index", t.index},
                         {"name", t.name},
                         {"unit", t.unit},
                         {"rate", figure(t.rate)},
                         {"score", figure(t.score)},
                         {"tries", t.tries},
                         {"stdev", figure(t.stdev)},
                         {"half_width_percent", figure(t.half_width_percent)},
                         // Only the long test has a bound to reach.
                         {"reached_bound", r.long_test == 1 ? json(t.reached_bound) : json(nullptr)}});
        // tests.back() is the entry just pushed, so this has to run before the next push; "sizes"
        // becomes that test's last key.
        add_calibrated_sizes(tests.back(), t);
    }
    // Stays null unless the marks were written, which tells a run without marks from one whose
    // marks are 0.
    json marks = nullptr;
    if (r.cpu_marks_written)
        marks = {{"overall", figure(r.overall)},
                 {"integer", figure(r.integer_mark)},
                 {"fpu", figure(r.fpu_mark)},
                 {"balanced", figure(r.balanced_mark)}};
    json cpu = {{"tests", tests}, {"marks", marks}};
    add_drift_probe(cpu, r);
    add_allocator_note(cpu, r);
    return cpu;
}

// The passes are listed even when the phase has no measured rate, so a phase that was cut short
// still shows what it did.
json phase_json(const DiskPhaseRecord& p) {
    json passes = json::array();
    // Only a negative time means none and becomes null; 0 microseconds is kept as a number.
    for (const DiskPassRecord& s : p.passes)
        passes.push_back({{"loop", s.loop},
                          {"kind", s.kind},
                          {"bytes", s.bytes},
                          {"microseconds", s.microseconds < 0 ? json(nullptr) : json(s.microseconds)}});
    return {{"megabytes_per_second", p.measured ? figure(p.megabytes_per_second) : json(nullptr)},
            {"passes", passes}};
}

// Text the machine gave, or null where it gave none.
json text_or_null(const std::string& s) { return s.empty() ? json(nullptr) : json(s); }
// Zero stands for "not known" here, so this suits only counts that cannot really be 0, such as
// cores or bytes of memory.
json count_or_null(uint64_t n) { return n == 0 ? json(nullptr) : json(n); }

// rotational has three states: negative is unknown and gives null, 1 gives true, 0 gives false.
json drive_device_json(const plat::DriveInfo& d) {
    return {{"device", text_or_null(d.device)},
            {"disk", text_or_null(d.disk)},
            {"model", text_or_null(d.model)},
            {"rotational", d.rotational < 0 ? json(nullptr) : json(d.rotational == 1)},
            {"file_system", text_or_null(d.fileSystem)},
            {"mount_options", text_or_null(d.mountOptions)},
            {"total_bytes", count_or_null(d.totalBytes)},
            {"block_size", count_or_null(d.blockSize)}};
}

// With no drives this gives an empty array, whereas result_document writes null when the disk
// section was not part of the run.
json disk_json(const ResultRecord& r) {
    json drives = json::array();
    for (const DiskDriveRecord& d : r.drives) {
        // An incomplete drive keeps its entry with its phases and error text; only average and
        // score turn null, since they need the whole test.
        drives.push_back({{"drive", d.drive},
                          {"loops", d.loops},
                          {"complete", d.complete},
                          {"cached", phase_json(d.cached)},
                          {"uncached", phase_json(d.uncached)},
                          {"average_megabytes_per_second", d.complete ? figure(d.average) : json(nullptr)},
                          {"score", d.complete ? figure(d.score) : json(nullptr)},
                          {"device", drive_device_json(d.device)},
                          {"caching_refused", text_or_null(d.caching_refused)},
                          {"error", text_or_null(d.error)},
                          {"directory", text_or_null(d.directory)}});
    }
    return drives;
}

// Depends on video_measured alone, not on the sections setting as the CPU and disk parts do.
json video_json(const ResultRecord& r) {
    if (!r.video_measured) return nullptr;
    json tests = json::array();
    // For a test that was not measured only the rate becomes null; elapsed_ms, count and score are
    // written as they stand, so a reader should look at "measured" first.
    for (const VideoTestRecord& v : r.video)
        tests.push_back({{"name", v.name},
                         {"elapsed_ms", v.elapsed_ms},
                         {"count", v.count},
                         {"rate", v.measured ? figure(v.rate) : json(nullptr)},
                         {"score", v.score},
                         {"measured", v.measured}});
    return {{"tests", tests},
            {"rectcount1", r.rectcount1},
            {"rectcount2", r.rectcount2},
            {"total", figure(r.video_total)}};
}

// Null only when all three texts are empty. If just one is known, the object is written with null
// for the others.
json opengl_json(const plat::DisplayGL& gl) {
    if (gl.vendor.empty() && gl.renderer.empty() && gl.version.empty()) return nullptr;
    return {{"vendor", text_or_null(gl.vendor)},
            {"renderer", text_or_null(gl.renderer)},
            {"version", text_or_null(gl.version)}};
}

json system_json(const ResultRecord& r) {
    const plat::SystemInfo& s = r.system;
    json caches = json::array();
    for (const plat::CacheInfo& c : s.caches) caches.push_back({{"level", c.level}, {"type", c.type}, {"bytes", c.bytes}});
    return {{"cpu_model", text_or_null(s.cpuModel)},
            {"logical_cores", count_or_null(static_cast<uint64_t>(s.logicalCores))},
            {"physical_cores", count_or_null(static_cast<uint64_t>(s.physicalCores))},
            {"packages", count_or_null(static_cast<uint64_t>(s.packages))},
            {"max_frequency_mhz", count_or_null(s.maxFrequencyMHz)},
            {"caches", caches},
            {"memory_bytes", count_or_null(s.memoryBytes)},
            {"kernel", text_or_null(s.kernel)},
            {"machine", text_or_null(s.machine)},
            {"distribution", text_or_null(s.distribution)},
            {"toolkit", text_or_null(r.toolkit)},
            {"opengl", opengl_json(r.opengl)}};
}

json build_json(const BuildInfo& b) {
    return {{"compiler", b.compiler},
            {"build_type", text_or_null(b.buildType)},
            {"optimized", b.optimized},
            {"sanitizer", text_or_null(b.sanitizer)}};
}

// A counter's 0 is a real reading, so whether it is present comes from the sample's own flags and
// not from its value. Both swap figures share one flag and are null together.
json sample_json(const plat::ConditionSample& s) {
    return {{"load_average", s.valid ? json(s.loadAverage) : json(nullptr)},
            {"governor", text_or_null(s.governor)},
            {"hypervisor", s.hypervisor},
            {"throttle_count", s.throttleCounters ? json(s.throttleEvents) : json(nullptr)},
            {"on_battery", s.onBattery},
            {"swap_pages_in", s.swapCounters ? json(s.swapPagesIn) : json(nullptr)},
            {"swap_pages_out", s.swapCounters ? json(s.swapPagesOut) : json(nullptr)}};
}

// Null until the run has ended, because the two percentages are worked out between the start and
// the end sample.
json conditions_json(const ResultRecord& r) {
    if (!r.ended) return nullptr;
    // A negative percentage means it could not be told; 0 is a true result and stays.
    auto percent = [](double p) { return p < 0 ? json(nullptr) : json(p); };
    return {{"start", sample_json(r.conditionsStart)},
            {"end", sample_json(r.conditionsEnd)},
            {"other_cpu_percent", percent(other_cpu_percent(r.conditionsStart, r.conditionsEnd))},
            {"steal_percent", percent(steal_percent(r.conditionsStart, r.conditionsEnd))}};
}

// Zero or less means the time was never set, so the epoch itself cannot be written as a time.
json time_or_null(int64_t ms) { return ms <= 0 ? json(nullptr) : json(rfc3339_utc(ms)); }

// A video-only run, sections 3, satisfies neither of these two, so its "cpu" and "disk" are null.
bool runs_cpu(uint32_t sections) { return sections == 0 || sections == 1; }
bool runs_disk(uint32_t sections) { return sections == 0 || sections == 2; }

}  // namespace

// Splits the time into whole seconds and a fraction from 0 to 999, then puts the fraction into the
// text history::utc_text gives. For 1500 that is second 1 and ".500".
std::string rfc3339_utc(int64_t ms) {
    // Plain division rounds toward zero and would leave a negative fraction before 1970. For ms =
    // -1, (-1 - 999) / 1000 is -1, and the fraction is -1 + 1000 = 999, one millisecond before the
    // epoch.
    const int64_t seconds = ms >= 0 ? ms / 1000 : (ms - 999) / 1000;  // toward the past, as a clock runs
    char fraction[8];
    std::snprintf(fraction, sizeof fraction, ".%03d", static_cast<int>(ms - seconds * 1000));
    std::string text = history::utc_text(seconds);  // "...:SSZ"
    // Inserts before the last character, so the text must end in a single "Z".
    return text.insert(text.size() - 1, fraction);
}

// Puts the parts together under a fixed set of top-level keys: a section that was not run is null,
// not left out.
nlohmann::ordered_json result_document(const ResultRecord& r) {
    // The library makes an object of these braces only while every entry is a pair that starts
    // with a string; a single entry of another shape would turn the whole into an array.
    return {{"format", "quobrix-result"},
                {"version", 1},
                {"minor_version", kResultMinorVersion},
                {"settings",
                 {{"sections", section_name(r.sections)},
                  {"multi_threaded", r.multi_threaded == 1},
                  {"long_test", r.long_test == 1}}},
                {"finished", r.finished},
                {"host", text_or_null(r.host)},
                {"started_at", time_or_null(r.started_ms)},
                {"ended_at", r.ended ? time_or_null(r.ended_ms) : json(nullptr)},
                {"system", system_json(r)},
                {"build", build_json(r.build)},
                {"conditions", conditions_json(r)},
                {"warnings", r.warnings},
                {"cpu", runs_cpu(r.sections) ? cpu_json(r) : json(nullptr)},
                {"disk", runs_disk(r.sections) ? disk_json(r) : json(nullptr)},
                {"video", video_json(r)},
                {"log", r.log_lines}};
}

std::string result_json_text(const ResultRecord& r) { return result_json_text(result_document(r)); }

// Indents by two spaces, leaves valid non-ASCII text unescaped and ends with a newline.
std::string result_json_text(const nlohmann::ordered_json& doc) {
    // The log's 8-bit text may hold bytes that are not UTF-8: replaced, so
    // that dumping never throws.
    return doc.dump(2, ' ', false, json::error_handler_t::replace) + "\n";
}

// The whole text is made before write_output_file is called, so nothing is written if building it
// throws. The result is that function's own.
bool write_result_json(const std::string& path, const ResultRecord& r) {
    const std::string text = result_json_text(r);
    return write_output_file(path, text);
}
