// SPDX-License-Identifier: GPL-3.0-or-later
// Runs from the window go into the history when they reach their end; a
// history that cannot be written is said in a box, after the run.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>

#include "app_fixture.h"
#include "common/result_record.h"
#include "common/run_state.h"
#include "core/driver.h"
#include "disk/disktest.h"
#include "history_fixture.h"
#include "plat/display.h"
#include "plat/environment.h"
#include "resources/quobrix/menu.h"
#include "support/msgbox_recorder.h"
#include "plat/uithread.h"
#include "results/background_send.h"
#include "results/run_history.h"
#include "results/store_link.h"

namespace {

using Rows = std::vector<std::vector<std::string>>;

class WindowRuns : public ::testing::Test {
protected:
    void SetUp() override {
        docfix::StartFrameOnce();
        docfix::ResetDocument();
        saved_data_home = plat::GetEnv("XDG_DATA_HOME");
        plat::SetEnv("XDG_DATA_HOME", (histtest::fresh_dir() / "share").string());
        db = history_database_path();
        for (int& d : DRIVECHOSEN) d = 0;  // a disk-only run ends at once, finished
    }
    void TearDown() override {
        plat::SetEnv("XDG_DATA_HOME", saved_data_home);
        docfix::Choose(IDM_RUNALL);
        qbxtest::TakeMessageBoxes();
    }
    std::string saved_data_home, db;
};

TEST_F(WindowRuns, AFinishedRunIsRecordedAndAnUnfinishedOneIsNot) {
    docfix::Choose(IDM_RUNDISK);
    docfix::Choose(IDM_NEW);
    EXPECT_TRUE(qbxtest::TakeMessageBoxes().empty());
    EXPECT_EQ(histtest::Connection(db).rows("SELECT id, sections, json_extract(document, '$.finished') FROM runs"),
              (Rows{{"1", "disk", "1"}}));
    // The video section on a screen too small ends before its finish.
    docfix::Choose(IDM_RUNVIDEO);
    plat::SetScreenSizeOverride({800, 600});
    docfix::Choose(IDM_NEW);
    plat::SetScreenSizeOverride({0, 0});
    qbxtest::TakeMessageBoxes();
    EXPECT_EQ(histtest::Connection(db).rows("SELECT count(*) FROM runs"), (Rows{{"1"}}));
}

// A disk test that ends on "Error Measuring Disk I/O" reaches the run's end
// (the known results open) but is no finished run: the history leaves it out.
TEST_F(WindowRuns, ARunWhoseDiskTestFailedIsNotRecorded) {
    const int savedDrives = globaldrives;
    char savedRoot[kDriveRootSize];
    std::memcpy(savedRoot, globaldrivechar[0], sizeof savedRoot);
    const uint64_t savedDev = globaldrivedev[0];
    globaldrives = 1;
    std::snprintf(globaldrivechar[0], kDriveRootSize, "%s", (histtest::fresh_dir() / "gone").c_str());
    globaldrivedev[0] = 0;
    DRIVECHOSEN[0] = 1;
    docfix::Choose(IDM_RUNDISK);
    docfix::Choose(IDM_NEW);
    globaldrives = savedDrives;
    std::memcpy(globaldrivechar[0], savedRoot, sizeof savedRoot);
    globaldrivedev[0] = savedDev;
    DRIVECHOSEN[0] = 0;
    qbxtest::TakeMessageBoxes();
    const std::vector<std::string> lines = docfix::LogLines();
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.back(), "Error Measuring Disk I/O");
    EXPECT_FALSE(run_finished);
    EXPECT_FALSE(result_record.finished);
    EXPECT_FALSE(std::filesystem::exists(db)) << "no history was even started";
}

TEST_F(WindowRuns, ALockedHistoryIsSaidInABox) {
    docfix::Choose(IDM_RUNDISK);
    docfix::Choose(IDM_NEW);
    docfix::ResetDocument();  // nothing unsaved to ask about
    histtest::Connection other(db);
    ASSERT_TRUE(other.exec("BEGIN IMMEDIATE"));
    docfix::Choose(IDM_NEW);
    const std::vector<plat::MessageBoxRequest> boxes = qbxtest::TakeMessageBoxes();
    ASSERT_EQ(boxes.size(), 1u) << boxes[0].caption << ": " << boxes[0].text;
    EXPECT_EQ(boxes[0].caption, "History");
    EXPECT_EQ(boxes[0].icon, plat::Icon::Exclamation);
    EXPECT_EQ(boxes[0].text, "history: " + db + " stayed locked by another program for 3 s; this run is not in the history");
    const std::vector<std::string> lines = docfix::LogLines();
    ASSERT_EQ(lines.size(), 3u) << "the run's lines are there all the same";
    EXPECT_EQ(lines[0], "Quobrix System-Level Benchmark ver. 1 beta 1 (9/95)");
    ASSERT_TRUE(other.exec("ROLLBACK"));
    EXPECT_EQ(other.rows("SELECT count(*) FROM runs"), (Rows{{"1"}}));
}

// A store that cannot be had is said in a box once the send in the
// background gives up; the runs wait in the history, and the next run's
// send takes them all, the one before too.
TEST_F(WindowRuns, AStoreThatIsAwayIsSaidInABoxAfterTheSendAndTheRunsWait) {
    set_store_address_for_run("postgresql://qbx@127.0.0.1:1/qbx?sslmode=disable&connect_timeout=5");
    for (int run = 1; run <= 2; ++run) {
        docfix::ResetDocument();  // nothing unsaved to ask about
        docfix::Choose(IDM_RUNDISK);
        docfix::Choose(IDM_NEW);
        ASSERT_TRUE(wait_for_background_send(15000));
        std::vector<plat::MessageBoxRequest> boxes;
        plat::WaitUntil(
            [&] {
                plat::ServeUiRequests();
                for (plat::MessageBoxRequest& b : qbxtest::TakeMessageBoxes()) boxes.push_back(std::move(b));
                return !boxes.empty();
            },
            5000, 20);
        ASSERT_EQ(boxes.size(), 1u) << "run " << run;
        EXPECT_EQ(boxes[0].caption, "Shared Store");
        EXPECT_NE(boxes[0].text.find("Connection refused"), std::string::npos) << boxes[0].text;
        EXPECT_NE(boxes[0].text.find(std::to_string(run) + (run == 1 ? " run waits" : " runs wait")), std::string::npos)
            << boxes[0].text;
    }
    set_store_address_for_run("");
    EXPECT_EQ(histtest::Connection(db).rows("SELECT count(*) FROM runs WHERE in_store = 0"), (Rows{{"2"}}));
}

}  // namespace
