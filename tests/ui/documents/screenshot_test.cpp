// SPDX-License-Identifier: GPL-3.0-or-later
// Pictures of the known results table over a results log, of the
// preferences dialog and of the help window, written where
// QBX_SCREENSHOT_DIR points (else into the test's directory) for a person
// to look at, and what each shows.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "app_fixture.h"
#include "plat/dialog.h"
#include "plat/help.h"
#include "plat/window.h"
#include "resources/quobrix/menu.h"
#include "support/pictures.h"
#include "ui/frame.h"
#include "ui/preferences.h"

namespace fs = std::filesystem;
using docfix::Choose;

namespace {
// Links and the list's selection are blue.
bool is_blue(plat::Color c) { return c.b > 150 && c.r < 120; }
}  // namespace

TEST(Screenshots, KnownResultsPreferencesAndHelp) {
    docfix::StartFrameOnce();
    docfix::ResetDocument();
    const char* env = std::getenv("QBX_SCREENSHOT_DIR");
    fs::path dir = env != nullptr ? fs::path(env) : fs::path(std::getenv("QBX_TEST_DIR"));
    docfix::SetUnsavedLog({"Quobrix System-Level Benchmark ver. 1 beta 1 (9/95)", "4 Genuine Intel Pentium Microprocessors", "",
                           "Single Threaded Short Test On:", "",
                           "test 1.) Sorts/Hashes per second:  412.3;  Score:  1713",
                           "test 2.) BitOps per second:  98231;  Score:  1815"});
    Choose(IDM_COMPARISONS);
    docfix::PumpFor(600);
    ASSERT_TRUE(plat::GrabWindowToPng(hGlobalWnd, (dir / "known-results.png").string()));

    Choose(IDM_PREFERENCES);
    docfix::PumpFor(50);
    ASSERT_TRUE(plat::GrabDialogToPng(hPref, (dir / "preferences.png").string()));
    plat::DestroyDialog(hPref);

    Choose(IDM_HELPINDEX);
    docfix::PumpFor(50);
    ASSERT_TRUE(plat::GrabHelpWindowToPng((dir / "help.png").string()));
    plat::ShowHelp(nullptr, "QUOBRIX.HLP", plat::HelpCommand::Quit);

    // The log on the left half; on the right the list (its top quarter, the
    // selected row in blue) and the details below it, all with text.
    const plat::SurfacePixels known = qbxtest::LoadPicture((dir / "known-results.png").string());
    ASSERT_GT(known.width, 600);
    const int half = known.width / 2, quarter = known.height / 4;
    EXPECT_GT(qbxtest::CountPixels(known, plat::Rect{0, 40, half - 20, known.height}, qbxtest::IsDark), 500);
    EXPECT_GT(qbxtest::CountPixels(known, plat::Rect{half + 5, 50, known.width, quarter}, qbxtest::IsDark), 300);
    EXPECT_GT(qbxtest::CountPixels(known, plat::Rect{half + 5, 50, known.width, quarter}, is_blue), 1000);
    EXPECT_GT(qbxtest::CountPixels(known, plat::Rect{half + 5, quarter + 40, known.width, known.height}, qbxtest::IsDark),
              3000);

    // Labels on the dialog's face and white edit fields.
    const plat::SurfacePixels pref = qbxtest::LoadPicture((dir / "preferences.png").string());
    ASSERT_GT(pref.width, 200);
    EXPECT_GT(qbxtest::CountPixels(pref, qbxtest::Whole(pref), qbxtest::IsDark), 400);
    EXPECT_GT(qbxtest::CountColour(pref, plat::Rect{pref.width / 2, 0, pref.width, pref.height / 2},
                                   plat::Color{255, 255, 255}),
              2000);
    EXPECT_GE(qbxtest::DistinctColours(pref, qbxtest::Whole(pref)), 3);

    // The index page: its heading and text in the upper part, blue links below.
    const plat::SurfacePixels help = qbxtest::LoadPicture((dir / "help.png").string());
    ASSERT_GT(help.height, 300);
    EXPECT_GT(qbxtest::CountPixels(help, plat::Rect{0, 40, help.width, help.height / 4}, qbxtest::IsDark), 2000);
    EXPECT_GT(qbxtest::CountPixels(help, plat::Rect{0, help.height / 4, help.width, help.height}, is_blue), 500);
}
