// SPDX-License-Identifier: GPL-3.0-or-later
// Neural network: the built-in patterns and format errors, the end test of
// a training, the passes of the first trainings, identical arithmetic in
// both modes (stage threads ordered, or run in place when not made), and
// the entry's calibration.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "common/random.h"
#include "common/settings.h"
#include "kernels/nnet.h"
#include "plat/testing.h"
#include "plat/thread.h"
#include "support/msgbox_recorder.h"

namespace {

// Drives the training kernel through its global arrays: some tests plant values there and call a
// single step, others run whole trainings and compare the weights and pass counts left behind.
// Each NNet test starts by reloading the built-in patterns, because a test that feeds its own text
// replaces them. The generator's state carries over from one training to the next, so two runs can
// be compared only after the same randnum(3) call. valueyesno selects the mode, 0 for single and 1
// for threaded, and is put back to 0 after each test.
class NNet : public ::testing::Test {
protected:
    // A fatal failure here makes GoogleTest skip the test body, so no test works on patterns that
    // did not load; TearDown still runs.
    void SetUp() override { ASSERT_EQ(read_data_file(), 0); }
    void TearDown() override {
        valueyesno = 0;
        // Drops whatever is left of the injected failures, so that they cannot reach the threads
        // of a later test.
        plat::FailNextThreadCreations(0);
    }

    struct Trained {
        std::vector<double> mid, out;
        int passes;
    };
    // One training from the reset generator in the given mode.
    static Trained train_once(int mode) {
        valueyesno = mode;
        randnum(3);
        DoNNetIteration(1);
        Trained t;
        // Copies the weights row after row as one contiguous run. A copy is needed because the
        // next training overwrites the global arrays.
        t.mid.assign(&mid_wts[0][0], &mid_wts[0][0] + MID_SIZE * IN_SIZE);
        t.out.assign(&out_wts[0][0], &out_wts[0][0] + OUT_SIZE * MID_SIZE);
        t.passes = nnet_passes;
        return t;
    }
};

TEST_F(NNet, BuiltInTextLoadsTenPatterns) {
    EXPECT_EQ(numpats, 10);
    struct Case {
        int patt;
        double first[5];
        // The targets are the letter's ASCII code, highest bit first: 0 1 0 0 1 0 1 0 is 74, J.
        double target[8];
    } cases[] = {
        {0, {0.1, 0.1, 0.9, 0.1, 0.1}, {0, 1, 0, 0, 0, 0, 0, 1}},  // A
        {9, {0.1, 0.1, 0.1, 0.1, 0.9}, {0, 1, 0, 0, 1, 0, 1, 0}},  // J
    };
    // A set dot is stored as 0.9 and a blank one as 0.1, while the targets stay at 1 and 0.
    for (const auto& c : cases) {
        for (int i = 0; i < 5; ++i) EXPECT_EQ(in_pats[c.patt][i], c.first[i]) << c.patt << " " << i;
        for (int i = 0; i < 8; ++i) EXPECT_EQ(out_pats[c.patt][i], c.target[i]) << c.patt << " " << i;
    }
    // Last row of A, 10001: the dots at 30 and 34.
    EXPECT_EQ(in_pats[0][30], 0.9);
    // Dots lie row by row, five to a row, so the seventh row starts at 6 x 5 = 30 and this is its
    // fourth dot, a blank one.
    EXPECT_EQ(in_pats[0][33], 0.1);
    EXPECT_EQ(in_pats[0][34], 0.9);
}

TEST_F(NNet, FormatErrorsShowTheBoxAndFail) {
    const char* rows[] = {"0  0  1  0  0", "0  1  0  1  0", "1  0  0  0  1", "1  0  0  0  1",
                          "1  1  1  1  1", "1  0  0  0  1", "1  0  0  0  1"};
    // Builds a text of one pattern from a size line, a count, the first nrows dot rows and, unless
    // it is null, a target line. nrows must not exceed 7, the length of rows.
    auto text = [&](const char* head, const char* count, int nrows, const char* target) {
        std::vector<const char*> t = {head, count};
        for (int r = 0; r < nrows; ++r) t.push_back(r == 3 && nrows < 0 ? "1 0" : rows[r]);
        if (target != nullptr) t.push_back(target);
        return t;
    };
    struct Case {
        const char* name;
        std::vector<const char*> lines;
    } cases[] = {
        {"short size line", text("5  7", "1", 7, "0 1 0 0 0 0 0 1")},
        {"no count", text("5  7  8", "", 7, "0 1 0 0 0 0 0 1")},
        {"short dot row", {"5  7  8", "1", rows[0], "1  0  1", rows[2]}},
        {"short target line", text("5  7  8", "1", 7, "0 1 0 0")},
        {"text ends early", text("5  7  8", "1", 5, nullptr)},
        {"rows wider than the inputs", text("9  7  8", "1", 7, "0 1 0 0 0 0 0 1")},
    };
    for (const auto& c : cases) {
        // Empties the recorder, so that the one box expected below belongs to this case.
        qbxtest::TakeMessageBoxes();
        // The line count tells the reader where to stop: the text that ends early has 2 + 5 = 7
        // lines, where a whole pattern takes 2 + 7 + 1 = 10.
        EXPECT_EQ(read_pattern_text(c.lines.data(), static_cast<int>(c.lines.size())), -1) << c.name;
        auto boxes = qbxtest::TakeMessageBoxes();
        ASSERT_EQ(boxes.size(), 1u) << c.name;
        EXPECT_EQ(boxes[0].text, "Operation Failed!");
        EXPECT_EQ(boxes[0].caption, "Exception Violation");
        EXPECT_EQ(boxes[0].icon, plat::Icon::Exclamation);
    }
    // A good single pattern loads.
    auto good = text("5  7  8", "1", 7, "0 1 0 0 0 0 0 1");
    EXPECT_EQ(read_pattern_text(good.data(), static_cast<int>(good.size())), 0);
    EXPECT_EQ(numpats, 1);
}

// Learned means below 0.1, so an error of exactly 0.1 still gives 0. One error of 16.0 is enough
// for -1, and it wins even when it sits in the last of the ten patterns and the other nine are
// learned.
TEST_F(NNet, EndOfTrainingTest) {
    struct Case {
        const char* name;
        double errors[MAXPATS];
        int result;
    } cases[] = {
        {"learned", {0.05, 0.09}, 1},
        {"not yet", {0.05, 0.1}, 0},
        {"diverged", {16.0}, -1},
        {"diverged beats learned", {0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 0.0, 16.5}, -1},
    };
    for (const auto& c : cases) {
        // Overwrites the whole array, which must hold MAXPATS doubles. Errors a case does not list
        // are zero, so they count as learned and nothing remains from the case before.
        std::memcpy(tot_out_error, c.errors, sizeof tot_out_error);
        EXPECT_EQ(check_out_error(), c.result) << c.name;
    }
    std::memset(tot_out_error, 0, sizeof tot_out_error);
}

TEST_F(NNet, WeightStepAddsTheLearningAndTheMomentumTerm) {
    // delta = 0.09 x error x input + 0.09 x the previous step's change, for
    // the output weights (input: the middle layer's output) and the middle
    // weights (input: the pattern's dot, 0.9 at dot 2 of pattern 0).
    struct Case {
        const char* name;
        double error, previous_change, delta;
    } cases[] = {
        {"learning term alone", 1.0, 0.0, 0.09 * 0.9},
        {"momentum term alone", 0.0, 2.0, 0.09 * 2.0},
        {"both", 1.0, 1.0, 0.09 * 0.9 + 0.09},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        out_error[0] = c.error;
        mid_error[0] = c.error;
        // Equal to dot 2 of pattern 0, so one expected delta serves both layers: an error of 1.0
        // gives 0.09 x 1.0 x 0.9 = 0.081 and moves the weight from 0.5 to 0.581.
        mid_out[2] = 0.9;
        out_wt_change[0][2] = mid_wt_change[0][2] = c.previous_change;
        out_wts[0][2] = mid_wts[0][2] = 0.5;
        // With the sums at zero, each must end up as exactly this step's delta.
        out_wt_cum_change[0][2] = mid_wt_cum_change[0][2] = 0.0;
        adjust_out_wts();
        adjust_mid_wts(0);
        EXPECT_DOUBLE_EQ(out_wts[0][2], 0.5 + c.delta);
        EXPECT_DOUBLE_EQ(out_wt_cum_change[0][2], c.delta);
        EXPECT_DOUBLE_EQ(mid_wts[0][2], 0.5 + c.delta);
        EXPECT_DOUBLE_EQ(mid_wt_cum_change[0][2], c.delta);
    }
}

TEST_F(NNet, TrainingsRepeatTheSameSequenceOfPasses) {
    valueyesno = 0;
    randnum(3);
    int passes[3];
    for (int& p : passes) {
        DoNNetIteration(1);
        p = nnet_passes;
    }
    EXPECT_GE(passes[0], 500);
    EXPECT_LE(passes[0], 560);
    // The generator is not reset between trainings, so the second one takes a different number of
    // passes.
    EXPECT_NE(passes[1], passes[0]);
    randnum(3);
    // Three trainings in one call use the random sequence just as the three calls above did.
    // nnet_passes holds the count of the last training, not a sum, so it must match passes[2].
    DoNNetIteration(3);
    EXPECT_EQ(nnet_passes, passes[2]);
    EXPECT_LT(worst_error, 0.1);
}

TEST_F(NNet, StageThreadsGiveTheSingleThreadedArithmetic) {
    Trained single = train_once(0);
    Trained threaded = train_once(1);
    EXPECT_EQ(threaded.passes, single.passes);
    // Compares every double exactly, so even a rounding difference from sums taken in another
    // order would fail.
    EXPECT_EQ(threaded.mid, single.mid);
    EXPECT_EQ(threaded.out, single.out);

    // Stages whose thread could not be made run in place.
    plat::FailNextThreadCreations(7);
    Trained partly = train_once(1);
    EXPECT_EQ(partly.passes, single.passes);
    EXPECT_EQ(partly.mid, single.mid);
    EXPECT_EQ(partly.out, single.out);
}

class NNetModes : public ::testing::TestWithParam<int> {
protected:
    void SetUp() override { valueyesno = GetParam(); }
    void TearDown() override { valueyesno = 0; }
};

TEST_P(NNetModes, TryCalibratesOnceAndReusesTheSize) {
    NNetStruct& rec = global_nnetstruct;
    rec.request_secs = 1;
    // With adjust at 0, DoNNET finds the loop count itself and then sets adjust to 1. Zeroing
    // loops ensures that the count checked below comes from this call.
    rec.adjust = 0;
    rec.loops = 0;
    EXPECT_EQ(DoNNET(), 0u);
    EXPECT_EQ(rec.adjust, 1);
    ASSERT_GE(rec.loops, 1u);
    ASSERT_LT(rec.loops, 50000u);
    EXPECT_GT(rec.iterspersec, 0.0);

    if (GetParam() == 1) return;  // each threaded try takes seconds; the reuse is the same
    uint32_t calibrated = rec.loops;
    // Cleared so that the rate of the first try cannot satisfy the last check.
    rec.iterspersec = 0.0;
    EXPECT_EQ(DoNNET(), 0u);
    EXPECT_EQ(rec.loops, calibrated);
    EXPECT_GT(rec.iterspersec, 0.0);
}

INSTANTIATE_TEST_SUITE_P(BothModes, NNetModes, ::testing::Values(0, 1),
                         [](const auto& info) { return info.param ? "Threaded" : "Single"; });

}  // namespace
