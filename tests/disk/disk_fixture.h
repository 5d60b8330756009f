// SPDX-License-Identifier: GPL-3.0-or-later
// A fixture for tests of the disk benchmark itself: the progress window's
// class, a client size, an empty log and no drive chosen.
#pragma once
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "common/results_log.h"
#include "core/harness.h"
#include "disk/disktest.h"
#include "support/msgbox_recorder.h"
#include "ui/batch_options.h"
#include "ui/frame.h"

class DiskTest : public testing::Test {
protected:
    void SetUp() override {
        RegisterMyClass();
        nXClnt = 800;
        nYClnt = 600;
        clear_log();
        qbxtest::TakeMessageBoxes();
        batch_drive_requests.clear();
    }
    void TearDown() override {
        if (filehandle != nullptr || filename[0] != '\0') endtest();
        close_progress_window();
        batch_drive_requests.clear();
        for (int& chosen : DRIVECHOSEN) chosen = 0;
        qbxtest::TakeMessageBoxes();
    }
    // Builds the drive table and chooses only the drives holding `paths`.
    void ChooseOnly(const std::vector<std::string>& paths) {
        DoDiskBench(0);
        ASSERT_TRUE(choose_drives_for_paths(paths));
        clear_log();
    }
    static std::vector<std::string> Log() {
        std::vector<std::string> lines;
        for (int i = 0; i < num; ++i) lines.emplace_back(szGreeting[i]);
        return lines;
    }
    // Prepares the test file on `dir` as a disk test would.
    static void Prepare(const std::string& dir, bool uncached) {
        std::snprintf(thedrive, sizeof thedrive, "%s", dir.c_str());
        thedrivedev = 0;
        filesize = nblocks = 100;
        std::memset(buf, fillchar, blocksize);
        if (uncached) diskionocache();
        else diskio0();
    }
};
