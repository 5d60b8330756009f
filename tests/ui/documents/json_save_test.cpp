// SPDX-License-Identifier: GPL-3.0-or-later
// Save As with a ".json" name after a run in the window: the run's JSON
// document, valid and finished, while the window stays as it was.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "app_fixture.h"
#include "disk/disktest.h"
#include "plat/menu.h"
#include "plat/window.h"
#include "resources/quobrix/menu.h"
#include "support/msgbox_recorder.h"
#include "temp_files.h"
#include "ui/commands.h"
#include "ui/file_commands.h"
#include "ui/frame.h"

namespace fs = std::filesystem;
using docfix::Choose;

namespace {

int python(const std::string& args) { return std::system(("/usr/bin/python3 " + args).c_str()); }

std::string quoted(const fs::path& p) { return "'" + p.string() + "'"; }

class JsonSave : public ::testing::Test {
protected:
    void SetUp() override {
        docfix::StartFrameOnce();
        docfix::ResetDocument();
        dir = docfix::FreshDir("json");
        for (int& d : DRIVECHOSEN) d = 0;
    }
    void TearDown() override { Choose(IDM_RUNALL); }
    // A disk-only run with no drive ticked: it finishes at once.
    void quick_run() {
        Choose(IDM_RUNDISK);
        Choose(IDM_NEW);
        qbxtest::TakeMessageBoxes();
    }
    void save_as(const fs::path& path) {
        docfix::QueueFileDialogAnswers({path.string()});
        Choose(IDM_SAVEAS);
    }
    fs::path dir;
};

TEST_F(JsonSave, WritesTheFinishedRunAndLeavesTheWindowAsItWas) {
    quick_run();
    ASSERT_EQ(isnew, 1);
    const std::string caption = plat::GetWindowText(hWndClient);
    save_as(dir / "run.json");
    EXPECT_TRUE(qbxtest::TakeMessageBoxes().empty());
    ASSERT_TRUE(fs::exists(dir / "run.json"));
    // An export: still unsaved as a result file, under the same caption.
    EXPECT_EQ(isnew, 1);
    EXPECT_EQ(plat::GetWindowText(hWndClient), caption);
    EXPECT_TRUE(plat::IsMenuItemEnabled(hMenu, IDM_SAVE));

    // Valid, and its log is the window's, line for line.
    std::ofstream log(dir / "run.log");
    for (const std::string& line : docfix::LogLines()) log << line << "\n";
    log.close();
    const fs::path source = QBX_SOURCE_DIR;
    EXPECT_EQ(python(quoted(source / "tests/e2e/check_result_json.py") + " " +
                     quoted(source / "docs/quobrix-result.schema.json") + " " + quoted(dir / "run.json") + " " +
                     quoted(dir / "run.log") + " >/dev/null"),
              0);
    // The run was ended: the closing sample is there.
    EXPECT_EQ(python("-c 'import json, sys; d = json.load(open(sys.argv[1])); "
                     "sys.exit(not (d[\"finished\"] and d[\"conditions\"] is not None and "
                     "d[\"settings\"][\"sections\"] == \"disk\" and d[\"disk\"] == []))' " +
                     quoted(dir / "run.json")),
              0);

    // Any case of the name will do; the document is the same.
    save_as(dir / "again.JSON");
    EXPECT_EQ(docfix::ReadBytes(dir / "again.JSON"), docfix::ReadBytes(dir / "run.json"));
}

TEST_F(JsonSave, LinesThatAreNotTheRunsAreNotWrittenAsIt) {
    quick_run();
    docfix::WriteBytes(dir / "other.BMF", "someone else's run\r\n");
    docfix::QueueFileDialogAnswers({(dir / "other.BMF").string()});
    qbxtest::QueueMessageBoxAnswers({plat::Answer::No});  // not saved before opening
    Choose(IDM_OPEN);
    qbxtest::TakeMessageBoxes();
    ASSERT_EQ(docfix::LogLines(), (std::vector<std::string>{"someone else's run"}));
    save_as(dir / "other.json");
    const auto boxes = qbxtest::TakeMessageBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "Error Writing file!");
    EXPECT_FALSE(fs::exists(dir / "other.json"));
}

}  // namespace
