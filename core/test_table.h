// SPDX-License-Identifier: GPL-3.0-or-later
// The CPU suite as one table in run order: what the harness runs and shows,
// what the per-run reset sets, and how the result-line writer scores and
// prints each test.
#pragma once
#include <cstdint>

constexpr int kNumTests = 11;

using TestFunc = uint32_t (*)();

// The mark a test's score adds to besides the overall one. The first test
// of the integer and of the floating-point group starts its sum afresh.
enum class Mark : uint8_t { FirstInteger, Integer, FirstFpu, Fpu };

// How the line shows the mean rate.
enum class Shown : uint8_t {
    None,         // no line of its own (the numeric sort: the string sort's line averages both)
    SortAverage,  // the mean of both sorts to one decimal, scored on their averaged index
    Whole,        // the mean times `scale`, truncated to a whole number
    WholeByIndex, // the mean times the index times 100, truncated
    Fraction,     // the mean itself with the format's decimals
};

struct cpu_test {
    const char* caption;     // the progress window's title while it runs
    TestFunc entry;          // runs one try on the measurement thread
    double* rate;            // where the entry leaves its rate
    uint32_t* request_secs;  // the seconds one try measures
    void (*reset)();         // the per-run reset of its self-sizing record, or null
    double reference;        // the reference machine's rate, single-threaded
    double reference_mt;     // the same, multi-threaded
    Mark mark;
    Shown shown;
    long double scale;       // for Shown::Whole
    const char* line;        // printf format: test number, rate, score
    const char* name;        // the test's name in result documents and --compare
    const char* unit;        // what its rate counts, per second
};

// The table is the only home of every column, so each value is read one way
// (cpu_tests[fid].entry) and no second copy can fall out of step.
// Tests may swap an entry for a scripted one, so the table is not const.
extern cpu_test cpu_tests[kNumTests];
// The caption once the last test is done.
extern const char* const kDoneTestingCaption;
// The progress caption after test fid: the next test's, or "Done Testing!".
const char* caption_after(int fid);
