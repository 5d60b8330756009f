// SPDX-License-Identifier: GPL-3.0-or-later
// A picture of the Mail File dialog holding the log of a finished run,
// written where QBX_SCREENSHOT_DIR points (else into the test's directory)
// for a person to look at; ImageMagick reads back what it shows.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "app_fixture.h"
#include "mail_fixture.h"
#include "plat/dialog.h"
#include "plat/process.h"
#include "plat/testing.h"
#include "resources/quobrix/dialogs.h"
#include "resources/quobrix/menu.h"
#include "ui/commands.h"
#include "ui/mail_dialog.h"

namespace fs = std::filesystem;

namespace {

// Mean brightness (0 black .. 1 white) of a rectangle of a PNG; -1 on failure.
double mean_brightness(const fs::path& png, const plat::Rect& r, const fs::path& scratch) {
    std::ostringstream crop;
    // ImageMagick takes the crop area as WIDTHxHEIGHT+X+Y, so a rectangle 300 wide and 100 high at
    // left 10, top 20 becomes "300x100+10+20".
    crop << r.width() << "x" << r.height() << "+" << r.left << "+" << r.top;
    const fs::path out = scratch / "mean.txt";
    // The same scratch file serves every measurement of a test, so the last number is removed
    // first; a convert that wrote nothing would otherwise return the previous picture's value.
    fs::remove(out);
    plat::Process* p = plat::SpawnProcess("/usr/bin/convert", {png.string(), "-crop", crop.str(), "-colorspace", "Gray",
                                                              "-format", "%[fx:mean]", "info:" + out.string()});
    if (p == nullptr) return -1;
    // Running past 60 seconds counts as failure just like a nonzero exit code; the handle is
    // closed before the result is judged, so both outcomes release it.
    bool ended = plat::WaitForProcess(p, 60000) == plat::WaitResult::Signaled && plat::ProcessExitCode(p) == 0;
    plat::CloseProcess(p);
    std::ifstream in(out);
    double v = -1;
    if (!ended || !(in >> v)) return -1;
    return v;
}

TEST(Screenshot, TheMailDialogWithAFinishedRunsLog) {
    docfix::StartFrameOnce();
    docfix::ResetDocument();
    mailtest::StoreSettings("smtp.example.org", "bench@example.org");
    open_dropped_file(MAIL_TEST_SOURCE_DIR "/data/finished_run.BMF");
    docfix::PumpFor(100);
    docfix::Choose(IDM_MAIL);
    plat::Dialog* d = hDlg;
    ASSERT_TRUE(plat::IsDialog(d));
    // The log must already be in the mail text, or the picture would show an empty field and the
    // brightness checks would mean nothing.
    ASSERT_NE(std::string(sendtext).find("OVERALL SCORE"), std::string::npos);
    plat::TypeDlgItemText(d, IDC_MAIL_TO, "results@example.org");
    plat::TypeDlgItemText(d, IDC_MAIL_SUBJECT, "Quobrix run on the build machine");
    docfix::PumpFor(1000);
    const char* env = std::getenv("QBX_SCREENSHOT_DIR");
    // Only the picture meant for a person goes to the chosen directory; the comparison picture and
    // the scratch file stay in QBX_TEST_DIR, which therefore has to be set in every run.
    const fs::path dir = env != nullptr ? fs::path(env) : fs::path(std::getenv("QBX_TEST_DIR"));
    const fs::path full = dir / "mail-dialog.png";
    ASSERT_TRUE(plat::GrabDialogToPng(d, full.string()));

    // The same dialog with the message text emptied, for comparison.
    plat::TypeDlgItemText(d, IDC_MAIL_TEXT, "");
    docfix::PumpFor(100);
    const fs::path empty = fs::path(std::getenv("QBX_TEST_DIR")) / "mail-dialog-empty.png";
    ASSERT_TRUE(plat::GrabDialogToPng(d, empty.string()));
    // The field positions can be asked for only while the dialog exists, so they are taken before
    // it is destroyed and used afterwards to crop both pictures.
    const plat::Rect text = plat::GetDlgItemRect(d, IDC_MAIL_TEXT);
    const plat::Rect subject = plat::GetDlgItemRect(d, IDC_MAIL_SUBJECT);
    plat::DestroyDialog(d);

    const fs::path scratch = std::getenv("QBX_TEST_DIR");
    const double withLog = mean_brightness(full, text, scratch);
    const double without = mean_brightness(empty, text, scratch);
    // A failed measurement is -1, which would pass the "darker than" check below, so it is ruled
    // out first.
    ASSERT_GE(withLog, 0) << "ImageMagick's convert could not read the picture";
    EXPECT_GT(without, 0.9) << "an empty text field is light";
    // With an empty field at 0.98 the one holding the log has to measure below 0.96, a margin that
    // keeps tiny rendering differences from passing as text.
    EXPECT_LT(withLog, without - 0.02) << "the log's lines darken the text field";
    EXPECT_GT(withLog, 0.6) << "dark text on a light field, not a dark picture";
    EXPECT_LT(mean_brightness(full, subject, scratch), 0.97) << "the subject shows its text";
}

}  // namespace
