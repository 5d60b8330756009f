// SPDX-License-Identifier: GPL-3.0-or-later
// The menu commands as a user meets them: the File menu following the
// document, the save question, New Test's resets, Exit, the test set and
// the drive ticks.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "app_fixture.h"
#include "common/results_log.h"
#include "common/settings.h"
#include "core/driver.h"
#include "core/harness.h"
#include "disk/disktest.h"
#include "mail/settings_store.h"
#include "plat/menu.h"
#include "plat/window.h"
#include "resources/quobrix/menu.h"
#include "support/msgbox_recorder.h"
#include "temp_files.h"
#include "ui/commands.h"
#include "ui/file_commands.h"
#include "ui/frame.h"
#include "ui/known_results.h"
#include "ui/results_view.h"

namespace fs = std::filesystem;
using docfix::Choose;
using docfix::LogLines;
using docfix::ReadBytes;
using docfix::WriteBytes;

namespace {

// Drives the menu through Choose and checks what each command leaves behind: enabled File items,
// log lines, captions, message boxes and file dialogs. The frame, the document and the switches
// are globals shared between tests, so SetUp resets the document and TearDown puts back the test
// set and the batch overrides. Answers are queued before the command that will ask for them, and
// recorded boxes and requests are taken afterwards so that they do not count in the next step. The
// order of this array fixes the meaning of each flag in file_menu and set_file_menu.
const int kDocumentItems[] = {IDM_SAVE, IDM_SAVEAS, IDM_PRINT, IDM_MAIL, IDM_CLOSE};

// Enabled state of Save, Save as, Print, Mail, Close, in that order.
std::vector<bool> file_menu() {
    std::vector<bool> v;
    for (int id : kDocumentItems) v.push_back(plat::IsMenuItemEnabled(hMenu, id));
    return v;
}
// Takes its flags in the order file_menu returns them. The length of v drives the loop, so it must
// not exceed the five items of kDocumentItems.
void set_file_menu(const std::vector<bool>& v) {
    for (size_t i = 0; i < v.size(); ++i) plat::EnableMenuItem(hMenu, kDocumentItems[i], v[i]);
}

class Commands : public ::testing::Test {
protected:
    void SetUp() override {
        docfix::StartFrameOnce();
        docfix::ResetDocument();
        dir = docfix::FreshDir("commands");
        // Saved before a test can choose another set; TearDown needs it to find the menu item to
        // go back to.
        saved_test_value = TestValue;
        for (int& d : DRIVECHOSEN) d = 0;  // a disk-only run then measures nothing
    }
    void TearDown() override {
        // TestValue is the offset from IDM_RUNALL: a saved 2 chooses IDM_RUNDISK. Going through
        // the menu moves the tick back along with the value.
        Choose(IDM_RUNALL + static_cast<int>(saved_test_value));
        // -1 means no override; left at 0 or 1, it would outrank the stored switches in the next
        // test.
        override_multi = override_long = -1;
    }
    static std::vector<std::string> box_texts() {
        std::vector<std::string> t;
        for (const auto& b : qbxtest::TakeMessageBoxes()) t.push_back(b.text);
        return t;
    }
    fs::path dir;
    uint32_t saved_test_value = 0;
};

TEST_F(Commands, FileMenuFollowsTheDocument) {
    WriteBytes(dir / "r.BMF", "line\r\n");
    // Each command from every starting state: "unchanged" cells keep it.
    const std::vector<bool> starts[] = {{false, false, false, false, false}, {true, true, true, true, true}};
    // Starting once all grey and once all enabled tells an item that a command sets from one that
    // it leaves alone.
    for (const auto& start : starts) {
        SCOPED_TRACE(start[0] ? "from all enabled" : "from all grey");
        set_file_menu(start);
        docfix::QuickNewTest();
        qbxtest::TakeMessageBoxes();
        // New Test enables the first four and does not touch Close, hence start[4] in the last
        // place.
        EXPECT_EQ(file_menu(), (std::vector<bool>{true, true, true, true, start[4]})) << "after New Test";

        set_file_menu(start);
        // The run just made counts as unsaved. Without this reset Open would ask to save first and
        // take the queued path for the save dialog.
        isnew = 0;
        docfix::QueueFileDialogAnswers({(dir / "r.BMF").string()});
        Choose(IDM_OPEN);
        EXPECT_EQ(file_menu(), (std::vector<bool>{false, true, true, true, true})) << "after Open";

        set_file_menu(start);
        // The name follows the starting state, s0.BMF then s1.BMF, so the second pass meets no
        // existing file and no overwrite question.
        docfix::QueueFileDialogAnswers({(dir / ("s" + std::to_string(start[0]) + ".BMF")).string()});
        Choose(IDM_SAVEAS);
        EXPECT_EQ(file_menu(), (std::vector<bool>{false, start[1], start[2], start[3], true})) << "after Save as";

        set_file_menu(start);
        Choose(IDM_CLOSE);
        EXPECT_EQ(file_menu(), (std::vector<bool>(5, false))) << "after Close";
        // The boxes of New Test were taken above, so an empty list shows that Open, Save as and
        // Close raised none.
        EXPECT_TRUE(qbxtest::TakeMessageBoxes().empty());
    }
}

TEST_F(Commands, CloseEmptiesTheLinesButKeepsTheirCount) {
    WriteBytes(dir / "r.BMF", "a\r\nb\r\n");
    docfix::QueueFileDialogAnswers({(dir / "r.BMF").string()});
    Choose(IDM_OPEN);
    ASSERT_EQ(plat::GetWindowText(hWndClient), (dir / "r.BMF").string());
    Choose(IDM_CLOSE);
    // Two lines were read, so two empty strings remain: Close clears the texts and leaves the line
    // count at 2.
    EXPECT_EQ(LogLines(), (std::vector<std::string>{"", ""}));
    EXPECT_EQ(plat::GetWindowText(hWndClient), "QUOBRIX");
    EXPECT_STREQ(CurrentFile, "Quobrix");
    EXPECT_EQ(theFile, nullptr);

    Choose(IDM_CLOSE);  // nothing left to close
    auto boxes = qbxtest::TakeMessageBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "No opened file handles.");
    EXPECT_EQ(boxes[0].caption, "File Exception");
    EXPECT_EQ(boxes[0].icon, plat::Icon::Exclamation);
    EXPECT_EQ(boxes[0].owner, hWndClient);
}

TEST_F(Commands, NewTestAsksToSaveUnsavedResults) {
    // No: the old results go and the new run starts.
    docfix::SetUnsavedLog({"old result"});
    qbxtest::QueueMessageBoxAnswers({plat::Answer::No});
    docfix::QuickNewTest();
    auto boxes = qbxtest::TakeMessageBoxes();
    // Only the first box is the question; the run that follows may add boxes of its own, so their
    // number is not fixed.
    ASSERT_GE(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "Do you want to save this test?");
    EXPECT_EQ(boxes[0].caption, "File Exception");
    EXPECT_EQ(boxes[0].icon, plat::Icon::Question);
    EXPECT_EQ(boxes[0].buttons, plat::Buttons::YesNo);
    EXPECT_EQ(boxes[0].owner, hWndClient);
    ASSERT_GE(num, 1);
    EXPECT_STREQ(szGreeting[0], "Quobrix System-Level Benchmark ver. 1 beta 1 (9/95)");
    EXPECT_EQ(docfix::TakeFileDialogRequests().size(), 0u);

    // Yes: saved first, then the run; the saved file is closed by it.
    docfix::SetUnsavedLog({"old result"});
    qbxtest::QueueMessageBoxAnswers({plat::Answer::Yes});
    docfix::QueueFileDialogAnswers({(dir / "kept.BMF").string()});
    docfix::QuickNewTest();
    EXPECT_EQ(ReadBytes(dir / "kept.BMF"), "old result\r\n");
    // The file saved by answering Yes is open through theFile2 until the new run closes it, so the
    // results now in the log are unsaved again and isnew is 1.
    EXPECT_EQ(theFile2, nullptr);
    EXPECT_EQ(isnew, 1);
    EXPECT_EQ(plat::GetWindowText(hWndClient), "Quobrix");
    qbxtest::TakeMessageBoxes();

    // Nothing unsaved: no question at all.
    isnew = 0;
    docfix::QuickNewTest();
    boxes = qbxtest::TakeMessageBoxes();
    for (const auto& b : boxes) EXPECT_NE(b.text, "Do you want to save this test?");
}

TEST_F(Commands, NewTestClosesResultFilesAndResetsTheView) {
    WriteBytes(dir / "r.BMF", "a\r\n");
    docfix::QueueFileDialogAnswers({(dir / "r.BMF").string()});
    Choose(IDM_OPEN);
    // Counted after Open, so r.BMF is included and New Test must bring the number down by exactly
    // one.
    int files = docfix::OpenFileCount();
    nVPos = 3;
    nHPos = 2;
    // The address belongs to no real window; the check is that New Test sets the pointer back to
    // null.
    hWndBar = reinterpret_cast<plat::Window*>(0x10);  // a forgotten progress window
    docfix::QuickNewTest();
    EXPECT_EQ(theFile, nullptr);
    EXPECT_EQ(docfix::OpenFileCount(), files - 1);
    EXPECT_EQ(nVPos, 0);
    EXPECT_EQ(nHPos, 0);
    EXPECT_EQ(hWndBar, nullptr);
    EXPECT_EQ(plat::GetWindowText(hWndClient), "Quobrix");
    // The run's three opening lines, and nothing of the file.
    EXPECT_EQ(LogLines().size(), 3u);
}

TEST_F(Commands, NewTestReadsTheStoredSwitchesAndBatchOverridesThem) {
    struct Case {
        const char* what;
        bool stored;
        int multi, longTest;       // stored values
        int overMulti, overLong;   // batch mode's
        int wantMulti, wantLong;
    };
    // An override of -1 lets the stored value through, and a missing store counts as 0. In the
    // last row overMulti 1 gives 1, while overLong -1 falls back to 0.
    const Case cases[] = {
        {"nothing stored: short, single-threaded", false, 0, 0, -1, -1, 0, 0},
        {"stored switches", true, 1, 1, -1, -1, 1, 1},
        {"batch mode outranks them", true, 1, 1, 0, 0, 0, 0},
        {"batch mode without settings", false, 0, 0, 1, -1, 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new settings directory for each case keeps the switches stored by one row from being
        // read by the next.
        docfix::FreshConfigHome();
        if (c.stored) {
            // CreateRegEntry stores the current globals, so they are set to the row's values just
            // before the call.
            valueyesno = c.multi;
            valuelongtest = c.longTest;
            ASSERT_EQ(CreateRegEntry(), 0);
        }
        // Both switches start at 1, so a wanted 0 can only come from New Test having written them.
        valueyesno = valuelongtest = 1;
        override_multi = c.overMulti;
        override_long = c.overLong;
        docfix::QuickNewTest();
        qbxtest::TakeMessageBoxes();
        EXPECT_EQ(valueyesno, c.wantMulti);
        EXPECT_EQ(valuelongtest, c.wantLong);
    }
}

TEST_F(Commands, TestSetMovesTheTickAndChoosesTheSections) {
    Choose(IDM_RUNDISK);
    EXPECT_EQ(TestValue, 2u);
    // The items form one exclusive group: exactly the chosen one carries the tick.
    for (int id = IDM_RUNALL; id <= IDM_RUNVIDEO; ++id) EXPECT_EQ(plat::IsMenuItemChecked(hMenu, id), id == IDM_RUNDISK);
    Choose(IDM_NEW);
    // Only the opening lines: no CPU mode line, no video section.
    EXPECT_EQ(LogLines(), (std::vector<std::string>{"Quobrix System-Level Benchmark ver. 1 beta 1 (9/95)", processor, ""}));
    EXPECT_TRUE(run_finished);
    EXPECT_EQ(listboxactive, 1);  // the finished run opened the known results
    EXPECT_TRUE(qbxtest::TakeMessageBoxes().empty());
}

TEST_F(Commands, DriveItemsToggleTheirTicksAndFlags) {
    // Whatever the drive menu holds, make the first slot a known item.
    ASSERT_TRUE(plat::HasMenuItem(hMenu, IDM_DRIVE_FIRST));
    // The tick starts from a known state, since the item toggles and would otherwise end on either
    // side.
    plat::CheckMenuItem(hMenu, IDM_DRIVE_FIRST, false);
    Choose(IDM_DRIVE_FIRST);
    EXPECT_TRUE(plat::IsMenuItemChecked(hMenu, IDM_DRIVE_FIRST));
    EXPECT_EQ(DRIVECHOSEN[0], 1);
    Choose(IDM_DRIVE_FIRST);
    EXPECT_FALSE(plat::IsMenuItemChecked(hMenu, IDM_DRIVE_FIRST));
    EXPECT_EQ(DRIVECHOSEN[0], 0);

    // A slot without an item counts as ticked: its flag becomes 0.
    const int last = IDM_DRIVE_FIRST + 9;
    // The number of drive items depends on the machine, so the tenth slot is tested only where it
    // has no item.
    if (!plat::HasMenuItem(hMenu, last)) {
        DRIVECHOSEN[9] = 1;
        Choose(last);
        EXPECT_EQ(DRIVECHOSEN[9], 0);
        EXPECT_FALSE(plat::HasMenuItem(hMenu, last));
    }
}

// The quit a command posted shows as the code of the next message loop; a
// window procedure that quits with 7 tells that none was pending.
long quit_with_seven(plat::Window* w, plat::Msg m, uintptr_t wp, intptr_t lp) {
    // The private message, not a direct call, brings the 7, so a quit that a command has already
    // posted is seen by the loop first.
    if (m == plat::UserMsg(1)) plat::PostQuitMessage(7);
    return plat::DefWindowProc(w, m, wp, lp);
}
int next_loop_code() {
    // Static, so the window class is registered once and every later call uses the same probe
    // window.
    static plat::Window* probe = [] {
        plat::WindowClass wc;
        wc.name = "DocumentsQuitProbe";
        wc.proc = quit_with_seven;
        plat::RegisterWindowClass(wc);
        plat::CreateParams p;
        p.className = wc.name;
        p.style = plat::kStylePopup;
        return plat::CreateWindow(p);
    }();
    plat::PostMessage(probe, plat::UserMsg(1), 0, 0);
    int code = plat::RunMessageLoop();
    // A code of 0 means the command's quit ended the first loop; the 7 is still to come and would
    // end the next loop run if left there.
    if (code == 0) plat::RunMessageLoop();  // take the probe's own quit too
    return code;
}

TEST_F(Commands, ExitAsksWithItsOwnCaptionAndMayBeCancelled) {
    struct Case {
        const char* what;
        std::vector<plat::Answer> answers;  // save question, then overwrite question
        std::string savePath;               // "" cancels the save dialog
        bool quits;
    };
    WriteBytes(dir / "there.BMF", "precious\r\n");
    // Cancelling the save dialog cancels the exit as well. Refusing to overwrite does not: the old
    // file stays as it was and the program still quits.
    const Case cases[] = {
        {"Yes, then Cancel in the save dialog", {plat::Answer::Yes}, "", false},
        {"Yes, OK, then No to overwriting", {plat::Answer::Yes, plat::Answer::No}, (dir / "there.BMF").string(), true},
        {"No", {plat::Answer::No}, "", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        docfix::SetUnsavedLog({"unsaved"});
        qbxtest::QueueMessageBoxAnswers(c.answers);
        docfix::QueueFileDialogAnswers({c.savePath});
        Choose(IDM_EXIT);
        auto boxes = qbxtest::TakeMessageBoxes();
        ASSERT_GE(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].text, "Do you want to save this test?");
        EXPECT_EQ(boxes[0].caption, "File Exeption");
        EXPECT_EQ(next_loop_code(), c.quits ? 0 : 7);
        EXPECT_EQ(ReadBytes(dir / "there.BMF"), "precious\r\n");
        docfix::TakeFileDialogRequests();
    }
    // Saved results: no question, straight out.
    isnew = 0;
    Choose(IDM_EXIT);
    EXPECT_TRUE(qbxtest::TakeMessageBoxes().empty());
    EXPECT_EQ(next_loop_code(), 0);
}

TEST_F(Commands, OpenAnsweredYesSavesAndOpensNothing) {
    WriteBytes(dir / "other.BMF", "other\r\n");
    docfix::SetUnsavedLog({"unsaved"});
    qbxtest::QueueMessageBoxAnswers({plat::Answer::Yes});
    // Two answers for one command: the save dialog takes the first, and the second waits for the
    // later Open.
    docfix::QueueFileDialogAnswers({(dir / "saved.BMF").string(), (dir / "other.BMF").string()});
    Choose(IDM_OPEN);
    EXPECT_EQ(qbxtest::TakeMessageBoxes().size(), 1u);
    auto requests = docfix::TakeFileDialogRequests();
    ASSERT_EQ(requests.size(), 1u);  // only the save dialog
    EXPECT_TRUE(requests[0].save);
    EXPECT_EQ(ReadBytes(dir / "saved.BMF"), "unsaved\r\n");
    // Answering Yes ends the command after the save, so the log still shows the old lines and not
    // those of other.BMF.
    EXPECT_EQ(LogLines(), (std::vector<std::string>{"unsaved"}));

    // Saved now: the next Open asks nothing and opens the file.
    Choose(IDM_OPEN);
    EXPECT_TRUE(qbxtest::TakeMessageBoxes().empty());
    requests = docfix::TakeFileDialogRequests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_FALSE(requests[0].save);
    EXPECT_EQ(requests[0].title, "File Open");
    EXPECT_EQ(requests[0].flags, plat::kFileHideReadOnly | plat::kFilePathMustExist | plat::kFileMustExist);
    EXPECT_EQ(LogLines(), (std::vector<std::string>{"other"}));
}

}  // namespace
