// SPDX-License-Identifier: GPL-3.0-or-later
// The JSON documents of a fixed record, every part of it filled, checked
// against docs/quobrix-result.schema.json: the schema names every field and
// allows no other, so a field written under another name fails here, in a
// second, rather than in a whole batch run.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "common/result_record.h"
#include "results/json_document.h"
#include "results/repeat_statistics.h"

namespace fs = std::filesystem;

namespace {

// The tick counts grow from one call to the next, as running counters do. Between sample(1000,
// 4000) and sample(3000, 8000) lie 4000 ticks, 2000 of them busy, 200 stolen and 1000 the
// program's own. The throttle and swap counts are the same in both samples, so they show no change
// over the run.
plat::ConditionSample sample(uint64_t busy, uint64_t total) {
    plat::ConditionSample s;
    s.valid = true;
    s.loadAverage = 0.25;
    s.busyTicks = busy;
    s.totalTicks = total;
    s.stealTicks = busy / 10;
    s.ownTicks = busy / 2;
    s.governor = "performance";
    s.throttleCounters = true;
    s.throttleEvents = 3;
    s.swapCounters = true;
    s.swapPagesIn = 7;
    s.swapPagesOut = 9;
    return s;
}

DiskPhaseRecord phase(double rate) {
    DiskPhaseRecord p;
    p.measured = true;
    p.megabytes_per_second = rate;
    // One pass ends in a positive number and the other in -1, so the writer meets both.
    p.passes.push_back({1, "sequential write", 409600, 1200});
    p.passes.push_back({1, "random read", 409600, -1});
    return p;
}

// A finished run of all three sections in the long test, with every part a
// document can hold.
ResultRecord fixed_record(double rate) {
    ResultRecord r;
    r.sections = 0;
    r.multi_threaded = 1;
    r.long_test = 1;
    r.finished = true;
    r.system.cpuModel = "Test CPU";
    r.system.logicalCores = 4;
    r.system.physicalCores = 2;
    r.system.packages = 1;
    r.system.maxFrequencyMHz = 3000;
    r.system.caches.push_back({1, "Data", 32768});
    // The ull suffix matters: 8 << 30 is 2^33, too large for a 32-bit int.
    r.system.memoryBytes = 8ull << 30;
    r.system.kernel = "Linux 6.1.0";
    r.system.machine = "x86_64";
    r.system.distribution = "Debian GNU/Linux 12";
    r.toolkit = "Qt 6.4.2";
    r.opengl = {"Mesa", "llvmpipe", "4.5"};
    r.build = {"GCC 12.2.0", "RelWithDebInfo", true, ""};
    r.conditionsStart = sample(1000, 4000);
    r.conditionsEnd = sample(3000, 8000);
    r.ended = true;
    r.warnings = {"a warning"};
    // This entry carries a list of sizes and a true flag; the next has an empty list and false, so
    // the schema meets both shapes of a test.
    r.cpu.push_back({0, "numeric sort", "arrays sorted", rate, 99.5, 7, 0.5, 1.25, true, {{{"arrays", 2}, {"array_size", 8111}}}});
    r.cpu.push_back({3, "Linpack", "thousand floating-point operations", 2 * rate, 201.0, 10, 4.0, 6.5, false, {}});
    r.cpu_marks_written = true;
    r.overall = 150.0;
    r.integer_mark = 120.0;
    r.fpu_mark = 180.0;
    r.balanced_mark = 140.0;
    // The middle reading is 0.0, so a reading of zero has to pass the schema too.
    r.probe = {{0, 800.5}, {1, 0.0}, {2, 790.25}};
    r.cpu.push_back({4, "Fourier integration", "integrations", rate, 90.0, 5, 0.5, 1.0, true, {}});
    DiskDriveRecord d;
    d.drive = "/";
    d.loops = 1;
    d.cached = phase(400.0);
    d.uncached = phase(120.0);
    d.complete = true;
    d.average = 260.0;
    d.score = 75.0;
    d.device = {"sda1", "sda", "Test Disk", 0, "ext4", "rw,relatime", 1ull << 40, 4096};
    d.caching_refused = "direct I/O refused";
    r.drives.push_back(d);
    r.video_measured = true;
    // The last of the six entries gets false for its flag, the others true.
    for (int i = 0; i < 6; ++i) r.video[i] = {video_test_name(i), 9000 + i, 1000, 111.5, 100 + i, i != 5};
    r.rectcount1 = 12000;
    r.rectcount2 = 30000;
    r.video_total = 550.0;
    r.log_lines = {"Quobrix System-Level Benchmark ver. 1 beta 1 (9/95)", ""};
    return r;
}

// 0 when the document at `path` is valid under the schema.
int validate(const fs::path& path) {
    const std::string schema = std::string(QBX_SOURCE_DIR) + "/docs/quobrix-result.schema.json";
    // With -c, sys.argv[0] is "-c" itself, so argv[1] is the schema and argv[2] the document,
    // which validate() takes first. The single quotes keep a path with spaces in one piece.
    const std::string command =
        "/usr/bin/python3 -c 'import json, sys, jsonschema; "
        "jsonschema.validate(json.load(open(sys.argv[2])), json.load(open(sys.argv[1])))' '" +
        schema + "' '" + path.string() + "'";
    // An invalid document raises an exception, which makes python3 exit with a status other than
    // 0. A missing python3 or jsonschema module does the same, so the test then fails rather than
    // passing unchecked.
    return std::system(command.c_str());
}

}  // namespace

TEST(JsonSchema, DocumentOfAFixedRecordAndOfItsRepeatedRuns) {
    const fs::path dir = fs::path(std::getenv("QBX_TEST_DIR")) / "json-schema";
    fs::create_directories(dir);
    // The rates differ so that the repeated runs have a spread: 40 and 44 have the mean 42.
    const std::vector<ResultRecord> runs = {fixed_record(40.0), fixed_record(44.0)};
    struct Case {
        const char* name;
        std::string text;
    } cases[] = {
        {"one run", result_json_text(runs[0])},
        {"two runs of --repeat", repeat_json_text(runs, 2)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path path = dir / "document.json";
        // The temporary stream is closed at the end of this statement, so the whole text is on
        // disk before validate() reads it. Opening it truncates the file, so the second case
        // replaces the first.
        std::ofstream(path) << c.text;
        EXPECT_EQ(validate(path), 0) << c.text;
    }
}
