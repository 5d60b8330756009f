// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/results_log.h"
#include "core/reference.h"
#include "core/test_table.h"
#include "videolink/times.h"

namespace {
// Feeds made-up means, indices and times to the functions that write result lines, then compares
// the text and sums they leave behind. No benchmark runs: a test calls DoStringInput, DoVideoInput
// or one of the total writers and reads szGreeting, where num is the number of lines. The log, the
// sums and the times are globals, so a test empties the log or notes num before a call, and
// lines_since copies what was added from that position on.
std::vector<std::string> lines_since(int from) {
    std::vector<std::string> out;
    for (int i = from; i < num; ++i) out.emplace_back(szGreeting[i]);
    return out;
}
}  // namespace

// The reference machine's figures, which every score divides by: a changed
// digit would move every result of that test.
TEST(ReferenceValues, OfTheReferenceMachine) {
    const double single[kNumTests] = {44.695, 2.275,  5411828.0, 757.0, 4.0,   23.01,
                                      1.1498, 0.0347, 150000.03, 0.677, 1631.1};
    const double multi[kNumTests] = {70.533, 2.275,  5022228.0, 1379.0, 3.1,    24.4115,
                                     1.184,  0.0347, 116000.03, 0.88,   718.055};
    // Compared exactly, with no tolerance, so a literal in the table and its copy here must agree
    // to the last bit.
    for (int i = 0; i < kNumTests; ++i) {
        EXPECT_EQ(cpu_tests[i].reference, single[i]) << i;
        EXPECT_EQ(cpu_tests[i].reference_mt, multi[i]) << i;
    }
    const int32_t durations[6] = {9153, 12829, 17716, 24125, 23083, 36242};
    const int32_t counts_short[6] = {1250, 200, 420, 2000, 200, 170};
    // Only entries 0 and 2 differ from the short counts: 1700 against 1250 and 850 against 420.
    const int32_t counts_long[6] = {1700, 200, 850, 2000, 200, 170};
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(bindex2[i], durations[i]) << i;
        EXPECT_EQ(bindex3[i], durations[i]) << i;
        EXPECT_EQ(pixels1[i], counts_short[i]) << i;
        EXPECT_EQ(pixels2[i], counts_long[i]) << i;
    }
    EXPECT_EQ(totalscore, 100.0f);
}

TEST(ResultLines, SortLineAveragesBothSortsSingleThreaded) {
    clear_log();
    DoStringInput(0, static_cast<float>(40.0 / cpu_tests[0].reference), 40.0f);
    EXPECT_EQ(num, 0) << "the numeric sort writes no line of its own";
    DoStringInput(1, static_cast<float>(3.0 / cpu_tests[1].reference), 3.0f);
    // The rate is (40 + 3) / 2 = 21.5. The score averages the two indices, (0.895 + 1.319) / 2 =
    // 1.107, and cuts 110.7 to 110.
    EXPECT_EQ(lines_since(0), std::vector<std::string>{"test 1.) Sorts/Hashes per second:  21.5;  Score:  110"});
}

// Scores are cut, not rounded: 1.25 / 1.1498 = 1.087 gives 108, and 3000000 / 150000.03 lies just
// below 20 and gives 1999. The rate is scaled per test, so 1.25 shows as 125 but 0.0625 as 625.
TEST(ResultLines, LinesOfEachTest) {
    struct Case {
        int i;
        double mean;
        double reference;
        const char* line;
    } cases[] = {
        {2, 5411828.0, 5411828.0, "test 2.) BitOps per second:  5411;  Score:  100"},
        // Whole thousands show exactly, not one less.
        {2, 5411000.0, 5411828.0, "test 2.) BitOps per second:  5411;  Score:  99"},
        {3, 1514.0, 757.0, "test 3.) KFlops per second:  1514;  Score:  200"},
        {4, 2.0, 4.0, "test 4.) Integrations per second:  2.00;  Score:  50"},
        {5, 46.02, 23.01, "test 5.) Transformations per second:  46.0;  Score:  200"},
        {6, 1.25, 1.1498, "test 6.) Pointer Iterations per second:  125;  Score:  108"},
        {7, 0.0625, 0.0347, "test 7.) Modulation Iterations per second:  625;  Score:  180"},
        {8, 300000.06, 150000.03, "test 8.) KB/s Compressed & Decompressed:  300;  Score:  200"},
        {8, 3000000.0, 150000.03, "test 8.) KB/s Compressed & Decompressed:  3000;  Score:  1999"},
        // The pattern line shows mean x index x 100, not the mean.
        {9, 0.677, 0.677, "test 9.) Patterns Iterated per second:  67;  Score:  100"},
        {10, 3262.2, 1631.1, "test 10.) MatrixOps per second:  3262;  Score:  200"},
    };
    DoStringInput(0, 1.0f, 44.695f);
    for (const Case& c : cases) {
        // The log is not emptied between cases, so this position separates the case's own lines
        // from earlier ones.
        int before = num;
        DoStringInput(c.i, static_cast<float>(c.mean / c.reference), static_cast<float>(c.mean));
        std::vector<std::string> got = lines_since(before);
        ASSERT_FALSE(got.empty()) << c.i;
        EXPECT_EQ(got[0], c.line);
        // The last test's line is followed by an empty line.
        EXPECT_EQ(got.size(), c.i == 10 ? 2u : 1u);
    }
    // The nearest indices outside 0 to 10: no output is checked, the calls only have to return.
    DoStringInput(11, 1.0f, 1.0f);
    DoStringInput(-1, 1.0f, 1.0f);
}

TEST(ResultLines, AccumulatorsFollowTheIntegerAndFloatingPointGroups) {
    // Test i gets index i + 1, so a test counted in the wrong group changes both sums: 30 for
    // integer and 36 for floating point, together 66. The sums are not zeroed here, so indices
    // from earlier calls must not count.
    for (int i = 0; i <= 10; ++i) DoStringInput(i, 1.0f + static_cast<float>(i), 1.0f);
    EXPECT_FLOAT_EQ(globalindex, 66.0f);
    EXPECT_FLOAT_EQ(intindex, 1 + 2 + 3 + 7 + 8 + 9);
    EXPECT_FLOAT_EQ(fpindex, 4 + 5 + 6 + 10 + 11);
}

TEST(ResultLines, OverallScoreOfTheReferenceMachine) {
    clear_log();
    globalindex = 11.0f;
    intindex = 6.0f;
    fpindex = 5.0f;
    write_overall_score();
    // 600 x (1/6) in extended precision lies just below 100.
    ASSERT_EQ(num, 2);
    EXPECT_STREQ(szGreeting[0], "OVERALL SCORE: 100 QbxMarks  IntegerMark:  99  FPUMark:  100");
    // Just above 100 but not above 101: the line says how much faster,
    // never a negative "slower" figure.
    EXPECT_STREQ(szGreeting[1], "This CPU is 0.0% faster than a Micron P90 PowerStation.");
}

// The figure is relative to 11, one point per test: 22 / 11 is twice as fast, 5.5 / 11 half.
// 11.055 / 11 gives 100.5 and must still show its half percent.
TEST(ResultLines, OverallComparisonOnEitherSide) {
    struct Case {
        float global;
        const char* line;
    } cases[] = {
        {22.0f, "This CPU is 100.0% faster than a Micron P90 PowerStation."},
        {5.5f, "This CPU is 50.0% slower than a Micron P90 PowerStation."},
        {11.055f, "This CPU is 0.5% faster than a Micron P90 PowerStation."},
    };
    for (const Case& c : cases) {
        clear_log();
        globalindex = c.global;
        write_overall_score();
        ASSERT_EQ(num, 2);
        EXPECT_STREQ(szGreeting[1], c.line) << c.global;
    }
}

TEST(ResultLines, VideoScoresAndTotal) {
    clear_log();
    // DoVideoInput takes the elapsed time from this global by test index, so it is filled first.
    // The second time is 2 x 12829.
    times = TIMES{9153, 25658, 17716, 24125, 23083, 36242, 12000, 30000};
    DoVideoInput(nullptr, 0, 1250, 9153);
    DoVideoInput(nullptr, 1, 200, 12829);
    ASSERT_EQ(num, 2);
    // 12000 figures over 9 whole seconds; exactly the reference time scores 100.
    EXPECT_STREQ(szGreeting[0], "1.) Figure Drawing Test:  1333 figures drawn per second; Score:  100");
    // Twice the reference time scores 50; 200 screens over 25 whole seconds.
    EXPECT_STREQ(szGreeting[1], "2.) Font Scrolling Test:  8.0 screens drawn per second; Score:  50");

    times = TIMES{9153, 12829, 17716, 24125, 23083, 36242, 1, 1};
    const int32_t ref[6] = {9153, 12829, 17716, 24125, 23083, 36242};
    clear_log();
    // Six scores of 100 make 600; the 150 from the two calls above must not carry over.
    for (int i = 0; i < 6; ++i) DoVideoInput(nullptr, i, 200, ref[i]);
    EXPECT_EQ(videoglobal, 600);
    clear_log();
    // The total rests on the sum from the six calls, which has to survive clear_log.
    write_video_total(nullptr, false);
    ASSERT_EQ(num, 2);
    EXPECT_STREQ(szGreeting[0], "Total Video Score:  99");
    EXPECT_STREQ(szGreeting[1], "This Video Card is 0.0% slower than a Matrox Impression Plus/220 4 MB VRAM");
    clear_log();
    write_video_total(nullptr, true);
    EXPECT_STREQ(szGreeting[0], "Total Video Score:  99 VideoMarks");
}

TEST(ResultLines, VideoTestsShorterThanASecondGetDefinedRates) {
    struct Case {
        int32_t elapsed;
        const char* line;
    } cases[] = {
        // Under one whole second the rate uses the fractional seconds.
        {500, "4.) BMP Drawing Test:  4000.0 BMPs drawn per second; Score:  4825"},
        // No time at all: no rate and no score, rather than a division by zero.
        {0, "4.) BMP Drawing Test:  0.0 BMPs drawn per second; Score:  0"},
    };
    for (const Case& c : cases) {
        clear_log();
        times = TIMES{};
        // Index 3 is timed by elapsed4. At 500 ms, 2000 / 0.5 s gives 4000 per second, and 24125 /
        // 500 = 48.25 gives the score 4825.
        times.elapsed4 = c.elapsed;
        DoVideoInput(nullptr, 3, 2000, 24125);
        ASSERT_EQ(num, 1);
        EXPECT_STREQ(szGreeting[0], c.line);
    }
}

TEST(Truncation, DefinedForEveryValue) {
    struct Case {
        long double v;
        int32_t t;
    } cases[] = {{99.999L, 99}, {-2.5L, -2}, {1e30L, INT32_MAX}, {-1e30L, INT32_MIN},
                 {static_cast<long double>(__builtin_nanl("")), 0}, {__builtin_huge_vall(), INT32_MAX}};
    // Values beyond the range stop at the int32_t limits and NaN becomes 0, where a plain cast
    // would be undefined in C++.
    for (const Case& c : cases) EXPECT_EQ(trunc32(c.v), c.t);
}
