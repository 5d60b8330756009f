// SPDX-License-Identifier: GPL-3.0-or-later
// Help, About...: the box's text (the --version line, the licence and the
// real places of the settings, history and help) and its picture.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "plat/msgbox.h"
#include "plat/sysinfo.h"
#include "plat/testing.h"
#include "resources/quobrix/menu.h"
#include "support/msgbox_recorder.h"
#include "support/pictures.h"
#include "ui/about.h"
#include "ui/batch_options.h"
#include "ui/frame.h"

namespace {
void start_frame_once() {
    if (hGlobalWnd != nullptr) return;
    ASSERT_EQ(Init(false), 1);
}
std::string env(const char* name) { return std::getenv(name); }
}  // namespace

TEST(About, MenuItemShowsVersionLicenceAndTheRealPlaces) {
    start_frame_once();
    qbxtest::TakeMessageBoxes();
    ASSERT_TRUE(plat::testhooks::TriggerMenuItem(hMenu, IDM_ABOUT));
    plat::ProcessPendingEvents();
    const auto boxes = qbxtest::TakeMessageBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].caption, "About Quobrix");
    EXPECT_EQ(boxes[0].icon, plat::Icon::Information);
    EXPECT_EQ(boxes[0].buttons, plat::Buttons::Ok);
    const std::string& t = boxes[0].text;
    // The first line is what --version prints.
    EXPECT_EQ(t.substr(0, t.find('\n')), kBatchVersion);
    EXPECT_NE(t.find("\nCopyright (C) 2027 The Quobrix developers\n"), std::string::npos) << t;
    EXPECT_NE(t.find("GPL-3.0-or-later"), std::string::npos) << t;
    // The places follow the environment, not a fixed ~/.config.
    EXPECT_NE(t.find("\nSettings: " + env("XDG_CONFIG_HOME") + "/Shareware/Quobrix.conf\n"), std::string::npos) << t;
    EXPECT_NE(t.find("\nHistory: " + env("XDG_DATA_HOME") + "/quobrix/results.db\n"), std::string::npos) << t;
    EXPECT_NE(t.find("\nHelp: " + plat::ProgramDir() + "/help"), std::string::npos) << t;
}

TEST(About, PlaceThatCannotBeHadSaysWhy) {
    AboutPlaces p{"/s/Quobrix.conf", "none (Permission denied)", "/h"};
    const std::string t = about_text(p);
    EXPECT_NE(t.find("\nHistory: none (Permission denied)\n"), std::string::npos) << t;
}

TEST(About, PictureOfTheBoxShowsEveryLine) {
    start_frame_once();
    const char* dir = std::getenv("QBX_SCREENSHOT_DIR");
    const std::string png = (dir != nullptr ? std::string(dir) : env("QBX_TEST_DIR")) + "/about-box.png";
    plat::SetMessageBoxHandler({});  // the real box, answered by the hook
    plat::testhooks::ModalDialogSeen seen;
    plat::testhooks::GrabAndAnswerNextModalDialog(png, true, &seen);
    about_command();
    qbxtest::InstallMessageBoxRecorder();
    EXPECT_EQ(seen.className, "QMessageBox");
    EXPECT_EQ(seen.caption, "About Quobrix");
    EXPECT_EQ(seen.text, about_text(about_places()));
    const plat::SurfacePixels pic = qbxtest::LoadPicture(png);
    ASSERT_GT(pic.width, 0);
    // A small box, yet all ten lines of its text are on it (right of the
    // icon, which would join the lines beside it), and the OK button's label.
    EXPECT_LT(pic.width, 1000);
    EXPECT_GE(qbxtest::TextLines(pic, plat::Rect{pic.width / 5, 0, pic.width, pic.height}), 11);
}
