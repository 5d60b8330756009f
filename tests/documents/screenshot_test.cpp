// Pictures of the known results table over a results log, of the
// preferences dialog and of the help window, written where
// QBX_SCREENSHOT_DIR points (else into the test's directory) for a person
// to look at. Each must render to a real picture.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "app_fixture.h"
#include "plat/dialog.h"
#include "plat/help.h"
#include "plat/window.h"
#include "resources/quobrix/menu.h"
#include "ui/frame.h"
#include "ui/preferences.h"

namespace fs = std::filesystem;
using docfix::Choose;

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
    for (const char* f : {"known-results.png", "preferences.png", "help.png"}) EXPECT_GT(fs::file_size(dir / f), 2000u) << f;
}
