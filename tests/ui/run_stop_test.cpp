// SPDX-License-Identifier: GPL-3.0-or-later
// Stopping a CPU run from the window, through New Test as a user starts it:
// Escape or the progress window's close box asks, Yes ends the run after
// the try in hand with "Test aboarted!", and the history keeps the run as
// not finished; No lets it run on.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "common/progress_window.h"
#include "common/results_log.h"
#include "common/run_stop.h"
#include "common/settings.h"
#include "core/driver.h"
#include "core/harness.h"
#include "disk/disktest.h"
#include "history/results_store.h"
#include "plat/window.h"
#include "resources/quobrix/menu.h"
#include "support/msgbox_recorder.h"
#include "ui/commands.h"
#include "ui/file_commands.h"
#include "ui/frame.h"
#include "results/run_history.h"
#include "ui/known_results.h"

namespace {

enum class Asker { ProgressEscape, ProgressCloseBox, FrameEscape };

struct StopCase {
    const char* name;
    Asker asker;
    plat::Answer answer;
    bool longTest;
};

StopCase g_case;
plat::Window* g_frame = nullptr;  // for the measurement thread: hGlobalWnd is written by every message
int g_tries[kNumTests];

// Test 3 (index 2) asks during its first try, from the measurement thread,
// as the user's key or click reaches the window while the run waits.
template <int Index>
uint32_t counted_test() {
    ++g_tries[Index];
    if (Index == 2 && g_tries[Index] == 1) {
        switch (g_case.asker) {
            case Asker::ProgressEscape:
                plat::SendMessage(hWndBar, plat::Msg::KeyDown, static_cast<uintptr_t>(plat::Key::Escape), 0);
                break;
            case Asker::ProgressCloseBox: plat::SendMessage(hWndBar, plat::Msg::Close, plat::kCloseBox, 0); break;
            case Asker::FrameEscape:
                plat::SendMessage(g_frame, plat::Msg::KeyDown, static_cast<uintptr_t>(plat::Key::Escape), 0);
                break;
        }
    }
    return 0;
}

template <int... I>
void install(std::integer_sequence<int, I...>) {
    ((cpu_tests[I].entry = counted_test<I>), ...);
}

nlohmann::json last_stored_run() {
    history::StoreError e;
    auto store = history::ResultsStore::open(history_database_path(), 1000, false, &e);
    if (!store) return {};
    auto runs = store->runs(&e);
    if (!runs || runs->empty()) return {};
    int64_t newest = runs->front().id;
    for (const auto& r : *runs) newest = std::max(newest, r.id);
    auto doc = store->document(newest, &e);
    return doc ? nlohmann::json::parse(*doc) : nlohmann::json{};
}

class RunStop : public testing::TestWithParam<StopCase> {
protected:
    void SetUp() override {
        if (hGlobalWnd == nullptr) {
            ASSERT_EQ(Init(false), 1);
        }
        for (int i = 0; i < kNumTests; ++i) saved_[i] = cpu_tests[i].entry;
        install(std::make_integer_sequence<int, kNumTests>{});
        for (int& n : g_tries) n = 0;
        for (int& d : DRIVECHOSEN) d = 0;
        qbxtest::TakeMessageBoxes();
    }
    void TearDown() override {
        for (int i = 0; i < kNumTests; ++i) cpu_tests[i].entry = saved_[i];
        override_long = -1;
        TestValue = 0;
        isnew = 0;
        destroy_known_results();
        qbxtest::TakeMessageBoxes();
    }
    TestFunc saved_[kNumTests] = {};
};

}  // namespace

TEST_P(RunStop, AskedDuringATryEndsTheRunAfterItOrLetsItRunOn) {
    g_case = GetParam();
    isnew = 0;
    override_long = g_case.longTest ? 1 : 0;
    TestValue = 1;
    qbxtest::QueueMessageBoxAnswers({g_case.answer});
    g_frame = hGlobalWnd;
    Command(hWndClient, IDM_NEW, 0);

    auto boxes = qbxtest::TakeMessageBoxes();
    ASSERT_GE(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "Stop the benchmark run?");
    EXPECT_EQ(boxes[0].buttons, plat::Buttons::YesNo);
    EXPECT_EQ(plat::DefaultAnswer(boxes[0]), plat::Answer::No);
    EXPECT_EQ(run_in_progress, 0);
    EXPECT_EQ(hWndBar, nullptr);
    const nlohmann::json stored = last_stored_run();
    ASSERT_TRUE(stored.is_object()) << "the run is not in the history";
    std::vector<std::string> lines(szGreeting, szGreeting + num);
    if (g_case.answer == plat::Answer::Yes) {
        // The try in hand ran to its end; no other try did, and the test
        // it belonged to got no line (the first two make "test 1.)").
        EXPECT_EQ(g_tries[2], 1);
        EXPECT_EQ(g_tries[3], 0);
        EXPECT_EQ(g_tries[1], g_case.longTest ? 10 : 1);  // rates of 0 never settle
        ASSERT_EQ(lines.size(), 7u);
        EXPECT_EQ(lines[5].rfind("test 1.)", 0), 0u) << lines[5];
        EXPECT_EQ(lines[6], "Test aboarted!");
        EXPECT_FALSE(run_finished);
        EXPECT_EQ(listboxactive, 0) << "the finish step ran";
        EXPECT_EQ(stored.value("finished", true), false);
    } else {
        EXPECT_EQ(g_tries[10], 1);
        EXPECT_TRUE(run_finished);
        EXPECT_NE(lines.back(), "Test aboarted!");
        EXPECT_EQ(stored.value("finished", false), true);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RunStop,
    testing::Values(StopCase{"EscapeInProgressWindow", Asker::ProgressEscape, plat::Answer::Yes, false},
                    StopCase{"ProgressCloseBox", Asker::ProgressCloseBox, plat::Answer::Yes, false},
                    StopCase{"EscapeInFrameLongTest", Asker::FrameEscape, plat::Answer::Yes, true},
                    StopCase{"EscapeAnsweredNo", Asker::ProgressEscape, plat::Answer::No, false}),
    [](const testing::TestParamInfo<StopCase>& i) { return std::string(i.param.name); });

// Outside a run Escape asks nothing, and the progress window's close box
// (the disk test's own close) still closes it.
TEST(RunStopOutsideARun, EscapeAsksNothingAndCloseStillCloses) {
    if (hGlobalWnd == nullptr) {
        ASSERT_EQ(Init(false), 1);
    }
    qbxtest::TakeMessageBoxes();
    plat::SendMessage(hGlobalWnd, plat::Msg::KeyDown, static_cast<uintptr_t>(plat::Key::Escape), 0);
    create_progress_window("bar");
    ASSERT_NE(hWndBar, nullptr);
    plat::SendMessage(hWndBar, plat::Msg::Close, plat::kCloseBox, 0);
    EXPECT_EQ(hWndBar, nullptr);
    EXPECT_TRUE(qbxtest::TakeMessageBoxes().empty());
    EXPECT_EQ(run_stop_requested, 0);
}
