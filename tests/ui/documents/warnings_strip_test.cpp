// SPDX-License-Identifier: GPL-3.0-or-later
// The warnings strip under the results view: shown for a record with
// warnings (the view gives it room, a click lists them all), absent without,
// gone when other lines take the log's place; and its picture.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "app_fixture.h"
#include "common/result_record.h"
#include "disk/disktest.h"
#include "plat/testing.h"
#include "plat/window.h"
#include "resources/quobrix/menu.h"
#include "support/msgbox_recorder.h"
#include "support/pictures.h"
#include "temp_files.h"
#include "ui/frame.h"
#include "ui/warnings_strip.h"

namespace fs = std::filesystem;

namespace {

// Puts warnings into result_record, has show_run_warnings lay out the strip, and checks the
// outcome through window rectangles, recorded message boxes and a screenshot. The windows, the
// record and the box recorder are shared by all the tests, so the fixture resets the document and
// the window size before each one and empties the strip and the recorder after it. Where a test is
// about the strip going away, it first makes the strip appear, so that the change itself is
// tested.
const std::vector<std::string> kThree = {
    "other programs used 31 % of the processors' time during the run",
    "the OpenGL renderer draws with the processors (llvmpipe): the video figures measure the CPU",
    "the CPU governor is powersave",
};

// The handle is compared with null first, so a strip window that does not exist counts as not
// shown.
bool strip_shown() { return hWndWarnings != nullptr && plat::IsWindowVisible(hWndWarnings); }

class WarningsStrip : public ::testing::Test {
protected:
    void SetUp() override {
        docfix::StartFrameOnce();
        docfix::ResetDocument();
        // The picture test relies on this width: it expects an image 1000 pixels wide.
        plat::MoveWindow(hGlobalWnd, 0, 0, 1000, 700, true);
        plat::ProcessPendingEvents();
    }
    void TearDown() override {
        // An empty list takes the strip away, so the next test does not start with a shortened
        // view.
        show_warnings({});
        qbxtest::TakeMessageBoxes();
    }
};

}  // namespace

TEST_F(WarningsStrip, RecordWithWarningsShowsTheStripUnderTheViewAndAClickListsThemAll) {
    result_record.warnings = kThree;
    show_run_warnings();
    ASSERT_TRUE(strip_shown());
    // Both rectangles are compared directly with nXClnt and nYClnt, so they are taken in the
    // coordinates of the frame's client area.
    const plat::Rect strip = plat::GetWindowRect(hWndWarnings), view = plat::GetWindowRect(hWndClient);
    // The left half's foot, right under the shortened view.
    EXPECT_EQ(strip.left, 0);
    EXPECT_EQ(strip.width(), nXClnt / 2);
    EXPECT_EQ(strip.bottom, nYClnt);
    EXPECT_EQ(view.bottom, strip.top);
    EXPECT_GE(strip.height(), nYChar);
    // rfind with position 0 matches only at the start, so this is a prefix test; the rest of the
    // summary is left open.
    EXPECT_EQ(warnings_summary(shown_warnings()).rfind("3 warnings (click for the list): other programs used 31 %", 0), 0u);

    // A resize keeps it there.
    plat::MoveWindow(hGlobalWnd, 0, 0, 800, 500, true);
    plat::ProcessPendingEvents();
    EXPECT_EQ(plat::GetWindowRect(hWndWarnings).bottom, nYClnt);
    EXPECT_EQ(plat::GetWindowRect(hWndWarnings).width(), nXClnt / 2);
    EXPECT_EQ(plat::GetWindowRect(hWndClient).bottom, plat::GetWindowRect(hWndWarnings).top);

    // Boxes recorded earlier are dropped, so that the one box expected below can only come from
    // the click.
    qbxtest::TakeMessageBoxes();
    ASSERT_TRUE(plat::testhooks::ClickClient(hWndWarnings, 20, 5));
    EXPECT_TRUE(qbxtest::OneBoxShown("What made these figures less trustworthy:\n\n- " + kThree[0] + "\n- " + kThree[1] +
                                         "\n- " + kThree[2],
                                     "Warnings", plat::Icon::Information));
}

// Needs no window: an empty list gives an empty text, one entry the singular, and several are
// joined with "; " after the count.
TEST_F(WarningsStrip, SummaryCountsOneAndMany) {
    EXPECT_EQ(warnings_summary({}), "");
    EXPECT_EQ(warnings_summary({"a"}), "1 warning (click for the list): a");
    EXPECT_EQ(warnings_summary({"a", "b", "c"}), "3 warnings (click for the list): a; b; c");
}

TEST_F(WarningsStrip, RecordWithoutWarningsShowsNothingAndTheViewKeepsTheWholeHeight) {
    result_record.warnings = kThree;
    show_run_warnings();
    ASSERT_TRUE(strip_shown());
    result_record.warnings.clear();
    show_run_warnings();
    EXPECT_FALSE(strip_shown());
    // The view must get back the rows that the strip had taken from it.
    EXPECT_EQ(plat::GetWindowRect(hWndClient).height(), nYClnt);
}

TEST_F(WarningsStrip, OpeningAFileOrANewRunTakesTheStripAway) {
    result_record.warnings = kThree;
    show_run_warnings();
    const fs::path file = docfix::FreshDir("strip") / "old.BMF";
    docfix::WriteBytes(file, "Quobrix System-Level Benchmark ver. 1 beta 1 (9/95)\r\n");
    // The answer has to be queued before the command, which asks for a file name while it runs.
    docfix::QueueFileDialogAnswers({file.string()});
    docfix::Choose(IDM_OPEN);
    EXPECT_EQ(docfix::LogLines().front(), "Quobrix System-Level Benchmark ver. 1 beta 1 (9/95)");
    EXPECT_FALSE(strip_shown());

    // A real run: the strip shows what its record holds, whatever that is here.
    for (int& d : DRIVECHOSEN) d = 0;
    docfix::ResetDocument();
    // With every drive unticked above, the disk run has nothing to measure and ends quickly, yet
    // still goes through the whole path of a run.
    docfix::Choose(IDM_RUNDISK);
    docfix::Choose(IDM_NEW);
    // Puts the tick back on the full test set, so the disk choice does not carry over to later
    // tests.
    docfix::Choose(IDM_RUNALL);
    // Which warnings a real run collects depends on the machine, so the strip is compared with the
    // record and not with a fixed list.
    EXPECT_EQ(strip_shown(), !result_record.warnings.empty());
    EXPECT_EQ(shown_warnings(), result_record.warnings);
}

TEST_F(WarningsStrip, PictureShowsTheStripUnderTheLog) {
    docfix::SetUnsavedLog({"Quobrix System-Level Benchmark ver. 1 beta 1 (9/95)", "Detected: 4 Genuine Intel Pentium Microprocessors",
                           "", "test 1.) Sorts/Hashes per second:  412.3;  Score:  1713"});
    result_record.warnings = kThree;
    show_run_warnings();
    const char* env = std::getenv("QBX_SCREENSHOT_DIR");
    // QBX_TEST_DIR must be set when QBX_SCREENSHOT_DIR is not, because a path cannot be built from
    // a null pointer.
    const fs::path dir = env != nullptr ? fs::path(env) : fs::path(std::getenv("QBX_TEST_DIR"));
    const std::string png = (dir / "warnings-strip.png").string();
    ASSERT_TRUE(plat::GrabWindowToPng(hGlobalWnd, png));
    const plat::SurfacePixels pic = qbxtest::LoadPicture(png);
    ASSERT_EQ(pic.width, 1000);
    const plat::Rect strip = plat::GetWindowRect(hWndWarnings);
    // The picture covers the whole window, while the strip's rectangle counts from the client
    // area. The surplus height is taken to lie above that area: with a picture 700 high and nYClnt
    // at 670, client row 650 would be picture row 680.
    const int menuAndFrame = pic.height - nYClnt;  // the strip's rows in the picture
    // Drawn in by a pixel or two on each side, so that the strip's edges do not count as text or
    // background.
    const plat::Rect inPicture{2, menuAndFrame + strip.top + 1, nXClnt / 2 - 2, menuAndFrame + strip.bottom - 1};
    const plat::Color yellow{255, 244, 196};
    // Pale yellow behind one line of dark text, at the foot of the left half only.
    EXPECT_GT(qbxtest::CountColour(pic, inPicture, yellow), inPicture.width() * inPicture.height() / 2);
    EXPECT_GT(qbxtest::CountPixels(pic, inPicture, qbxtest::IsDark), 100);
    EXPECT_EQ(qbxtest::TextLines(pic, inPicture), 1);
    // The 10 columns here and the 2 rows below are margins that keep the strip's own border out of
    // the areas that must hold no yellow.
    EXPECT_EQ(qbxtest::CountColour(pic, plat::Rect{nXClnt / 2 + 10, 0, pic.width, pic.height}, yellow), 0);
    EXPECT_EQ(qbxtest::CountColour(pic, plat::Rect{0, 0, nXClnt / 2, menuAndFrame + strip.top - 2}, yellow), 0);
}
