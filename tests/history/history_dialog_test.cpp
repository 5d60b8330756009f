// SPDX-License-Identifier: GPL-3.0-or-later
// The History window on a database the tests make: the list (newest first,
// the columns of --history), opening a run as a read-only document,
// comparing runs (the table, the report handed to the desktop's opener),
// deleting after a question, and its picture.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app_fixture.h"
#include "common/result_record.h"
#include "common/results_log.h"
#include "disk/disktest.h"
#include "history/record.h"
#include "history_fixture.h"
#include "plat/dialog.h"
#include "plat/environment.h"
#include "plat/menu.h"
#include "plat/testing.h"
#include "plat/window.h"
#include "resources/quobrix/dialogs.h"
#include "resources/quobrix/menu.h"
#include "support/msgbox_recorder.h"
#include "support/pictures.h"
#include "temp_files.h"
#include "ui/frame.h"
#include "results/run_history.h"
#include "results/store_link.h"
#include "ui/history_compare.h"
#include "ui/history_machines.h"
#include "ui/history_window.h"
#include "ui/warnings_strip.h"

namespace fs = std::filesystem;

namespace {

using Rows = std::vector<std::vector<std::string>>;

// Three runs: 1 and 3 without warnings, 2 with two; each with a log of its own.
std::string run_document(int n) {
    // The fixture is parsed afresh on each call, so what is changed for one run never reaches
    // another.
    nlohmann::json doc = nlohmann::json::parse(histtest::fixture_text("all_run.json"));
    // The last log line carries the run's number, which is how the tests tell which run was
    // opened: for n = 2 the document ends in "the log of run 2".
    doc["log"] = {"Quobrix System-Level Benchmark ver. 1 beta 1 (9/95)", "", "the log of run " + std::to_string(n)};
    // json::array() stores an empty list; a bare {} would become null.
    if (n != 2) doc["warnings"] = nlohmann::json::array();
    return doc.dump();
}
// Indexed by run number less one, and rising by 3600 s, so run 3 is the newest and heads the list.
const int64_t kTimes[] = {951782400, 951786000, 951789600};  // 2000-02-29 00:00, 01:00, 02:00 UTC

// Reads the open window at each call, so it must be called again after a change; a row is one
// string with tabs between its columns.
std::vector<std::string> list_rows() {
    std::vector<std::string> rows;
    for (int i = 0; i < plat::DlgListRowCount(hHistory, IDC_HIST_LIST); ++i)
        rows.push_back(plat::DlgListRowText(hHistory, IDC_HIST_LIST, i));
    return rows;
}

// The frame is started once and shared by the tests, and the environment belongs to the whole
// process, so each test begins with a reset document and a data directory of its own, and TearDown
// puts back what SetUp or the test changed.
class HistoryWindow : public ::testing::Test {
protected:
    void SetUp() override {
        docfix::StartFrameOnce();
        docfix::ResetDocument();
        // Read before the first SetEnv below, or TearDown would restore the test's values. PATH is
        // saved too, as some tests replace it later.
        saved_data_home = plat::GetEnv("XDG_DATA_HOME");
        saved_tz = plat::GetEnv("TZ");
        saved_path = plat::GetEnv("PATH");
        plat::SetEnv("TZ", "UTC");
        plat::SetEnv("XDG_DATA_HOME", (histtest::fresh_dir() / "share").string());
        // Taken once XDG_DATA_HOME points into the fresh directory, so that a path derived from it
        // falls there.
        db = history_database_path();
    }
    void TearDown() override {
        // Either window may be gone or never opened by now: Escape, for one, leaves hHistory null.
        if (hCompare != nullptr) plat::DestroyDialog(hCompare);
        if (hHistory != nullptr) plat::DestroyDialog(hHistory);
        plat::SetEnv("XDG_DATA_HOME", saved_data_home);
        plat::SetEnv("TZ", saved_tz);
        plat::SetEnv("PATH", saved_path);
        docfix::ResetDocument();
        // Boxes a test did not look at are dropped here, or the next test would count them as its
        // own.
        qbxtest::TakeMessageBoxes();
    }
    // In a fresh database the runs get the ids 1, 2 and 3, in the order of their times. It returns
    // void because ASSERT_TRUE needs that.
    void record_three() {
        for (int n = 1; n <= 3; ++n)
            ASSERT_TRUE(history::record_run(db, run_document(n), "host", kTimes[n - 1]).recorded);
    }
    // Opens the window by its menu item, as a user does, and lets pending events run before
    // hHistory is looked at. Tests record the runs they want listed first.
    void open_window() {
        ASSERT_TRUE(plat::testhooks::TriggerMenuItem(hMenu, IDM_HISTORY));
        plat::ProcessPendingEvents();
        ASSERT_NE(hHistory, nullptr);
    }
    // A stand-in for xdg-open first on the PATH: it writes down what it was given.
    fs::path fake_opener() {
        const fs::path dir = docfix::FreshDir("opener");
        fs::create_directories(dir);
        // The script writes under a temporary name and then renames, so "opened" is complete as
        // soon as it exists and a waiting test cannot read half a path. printf '%s' adds no
        // newline, which lets the content be compared with the path as it is.
        docfix::WriteBytes(dir / "xdg-open", "#!/bin/sh\nprintf '%s' \"$1\" > \"$(dirname \"$0\")/opened.tmp\"\n"
                                             "mv \"$(dirname \"$0\")/opened.tmp\" \"$(dirname \"$0\")/opened\"\n");
        // Without the execute bit the search along PATH would not run the script.
        fs::permissions(dir / "xdg-open", fs::perms::owner_all);
        // The old PATH stays behind the new directory because the script itself needs dirname and
        // mv.
        plat::SetEnv("PATH", dir.string() + ":" + saved_path);
        return dir / "opened";
    }
    std::string saved_data_home, saved_tz, saved_path, db;
};

}  // namespace

TEST_F(HistoryWindow, ListsTheRunsNewestFirstWithTheColumnsOfTheHistoryList) {
    record_three();
    open_window();
    EXPECT_EQ(plat::GetDialogCaption(hHistory), "History");
    // Whole rows are compared, so a moved column fails as well as a wrong figure. The last column
    // counts warnings, 2 for run 2 alone, and the hours are those of kTimes because SetUp sets TZ
    // to UTC.
    EXPECT_EQ(list_rows(), (std::vector<std::string>{
                               "3\t2000-02-29 02:00\tall, multi, short\t353402\t21026\t752254\t16087\t987\t0",
                               "2\t2000-02-29 01:00\tall, multi, short\t353402\t21026\t752254\t16087\t987\t2",
                               "1\t2000-02-29 00:00\tall, multi, short\t353402\t21026\t752254\t16087\t987\t0",
                           }));
    // The newest is selected, so Enter opens it at once.
    EXPECT_EQ(plat::DlgListSelectedRows(hHistory, IDC_HIST_LIST), (std::vector<int>{0}));
}

TEST_F(HistoryWindow, ARunFromTheWindowJoinsTheOpenListAndEscapeCloses) {
    record_three();
    open_window();
    for (int& d : DRIVECHOSEN) d = 0;  // a disk-only run ends at once, finished
    docfix::Choose(IDM_RUNDISK);
    docfix::Choose(IDM_NEW);
    docfix::Choose(IDM_RUNALL);
    // The window has stayed open since before the run, so a fourth row shows that it took the new
    // run in by itself.
    const std::vector<std::string> rows = list_rows();
    ASSERT_EQ(rows.size(), 4u);
    // rfind with position 0 asks whether the row starts with the text; the tab keeps an id such as
    // 40 from passing for 4.
    EXPECT_EQ(rows[0].rfind("4\t", 0), 0u) << rows[0];
    EXPECT_NE(rows[0].find("\tdisk, "), std::string::npos) << rows[0];
    // An older run opened over it leaves the new run's record as it was.
    const std::vector<std::string> recorded = result_record.log_lines;
    // The answer is queued first, since the question comes up while the double click is being
    // handled.
    qbxtest::QueueMessageBoxAnswers({plat::Answer::No});  // the run is not saved
    // Row 1 is now run 3, as the new run took row 0.
    ASSERT_TRUE(plat::DoubleClickDlgListRow(hHistory, IDC_HIST_LIST, 1));
    EXPECT_EQ(docfix::LogLines().back(), "the log of run 3");
    EXPECT_EQ(result_record.log_lines, recorded);
    ASSERT_TRUE(plat::PressDialogKey(hHistory, plat::DialogKey::Escape));
    EXPECT_EQ(hHistory, nullptr);
}

TEST_F(HistoryWindow, AnEmptyHistoryListsNothingAndMakesNoDatabase) {
    open_window();
    EXPECT_TRUE(list_rows().empty());
    // Looking at the history must not create the file; recording the first run does that.
    EXPECT_FALSE(fs::exists(db));
    EXPECT_TRUE(qbxtest::TakeMessageBoxes().empty());
    for (int id : {IDC_HIST_OPEN, IDC_HIST_COMPARE, IDC_HIST_DELETE}) EXPECT_FALSE(plat::IsDlgItemEnabled(hHistory, id)) << id;
}

TEST_F(HistoryWindow, ButtonsFollowHowManyRunsAreSelected) {
    record_three();
    open_window();
    // Open needs exactly one run, Compare at least two and Delete at least one.
    struct Case {
        std::vector<int> rows;
        bool open, compare, remove;
    } cases[] = {
        {{}, false, false, false},
        {{1}, true, false, true},
        {{0, 2}, false, true, true},
        {{0, 1, 2}, false, true, true},
    };
    // All cases go through one window, so buttons must go off again too: Open is off, on, then
    // off.
    for (const Case& c : cases) {
        ASSERT_TRUE(plat::SelectDlgListRows(hHistory, IDC_HIST_LIST, c.rows));
        EXPECT_EQ(plat::IsDlgItemEnabled(hHistory, IDC_HIST_OPEN), c.open) << c.rows.size();
        EXPECT_EQ(plat::IsDlgItemEnabled(hHistory, IDC_HIST_COMPARE), c.compare) << c.rows.size();
        EXPECT_EQ(plat::IsDlgItemEnabled(hHistory, IDC_HIST_DELETE), c.remove) << c.rows.size();
    }
}

TEST_F(HistoryWindow, OpensARunAsAReadOnlyDocumentWithItsWarnings) {
    record_three();
    open_window();
    // Enter on the list opens the selected run.
    ASSERT_TRUE(plat::SelectDlgListRows(hHistory, IDC_HIST_LIST, {1}));
    // The key goes to the list, not to the dialog as a whole, so this checks the list's own
    // handling of Enter.
    ASSERT_TRUE(plat::PressDlgItemKey(hHistory, IDC_HIST_LIST, plat::DialogKey::Enter));
    EXPECT_EQ(docfix::LogLines(), (std::vector<std::string>{"Quobrix System-Level Benchmark ver. 1 beta 1 (9/95)", "",
                                                            "the log of run 2"}));
    EXPECT_EQ(plat::GetWindowText(hWndClient), "History: run 2 of 2000-02-29 01:00");
    // Save is off while Save As stays on: the text can be written elsewhere but not saved in
    // place.
    EXPECT_FALSE(plat::IsMenuItemEnabled(hMenu, IDM_SAVE));
    for (int id : {IDM_SAVEAS, IDM_PRINT, IDM_MAIL, IDM_CLOSE}) EXPECT_TRUE(plat::IsMenuItemEnabled(hMenu, id)) << id;
    // These are the fixture's own warnings, which run_document() leaves in run 2 only.
    EXPECT_EQ(shown_warnings(),
              (std::vector<std::string>{"the \"powersave\" governor was in force", "this machine runs under a hypervisor"}));

    // A double click opens another; a run without warnings shows no strip.
    ASSERT_TRUE(plat::DoubleClickDlgListRow(hHistory, IDC_HIST_LIST, 2));
    EXPECT_EQ(docfix::LogLines().back(), "the log of run 1");
    // Run 2's two warnings were showing just before, so an empty list proves that opening a run
    // clears the earlier strip.
    EXPECT_TRUE(shown_warnings().empty());

    // Close empties it as it closes an opened file, without a box.
    qbxtest::TakeMessageBoxes();
    docfix::Choose(IDM_CLOSE);
    // The recorder was emptied right before Close, so a box found here could only come from
    // closing.
    EXPECT_TRUE(qbxtest::TakeMessageBoxes().empty());
    EXPECT_EQ(plat::GetWindowText(hWndClient), "QUOBRIX");
    for (const std::string& line : docfix::LogLines()) EXPECT_EQ(line, "");
    EXPECT_FALSE(plat::IsMenuItemEnabled(hMenu, IDM_CLOSE));
}

TEST_F(HistoryWindow, UnsavedResultsAreOfferedForSavingBeforeARunIsOpened) {
    record_three();
    docfix::SetUnsavedLog({"unsaved line"});
    open_window();
    qbxtest::QueueMessageBoxAnswers({plat::Answer::No});
    // No row is chosen by the test: Open acts on the newest run, selected when the window opens.
    // After the No the unsaved line gives way to run 3's log.
    ASSERT_TRUE(plat::ClickDlgItem(hHistory, IDC_HIST_OPEN));
    EXPECT_TRUE(qbxtest::OneBoxShown("Do you want to save this test?", "File Exception", plat::Icon::Question));
    EXPECT_EQ(docfix::LogLines().back(), "the log of run 3");
}

TEST_F(HistoryWindow, ComparesTheSelectedRunsOldestFirstAndHandsTheReportToTheBrowser) {
    record_three();
    open_window();
    const fs::path opened = fake_opener();
    // Rows 0 and 2 are runs 3 and 1. Run 2 is left out so that its absence from the table and the
    // page can be checked.
    ASSERT_TRUE(plat::SelectDlgListRows(hHistory, IDC_HIST_LIST, {0, 2}));
    ASSERT_TRUE(plat::ClickDlgItem(hHistory, IDC_HIST_COMPARE));
    // A box here would mean that comparing failed; its text is reported before the assertion below
    // ends the test.
    for (const auto& b : qbxtest::TakeMessageBoxes()) ADD_FAILURE() << b.caption << ": " << b.text;
    ASSERT_NE(hCompare, nullptr);
    const std::string table = plat::GetDlgItemText(hCompare, IDC_CMP_TABLE, 1 << 20);
    // The --compare table, run 1 the base.
    EXPECT_EQ(table.rfind("Changes against [1], in per cent:\n  [1] run 1 of 2000-02-29 00:00\n", 0), 0u) << table;
    // Run 3 comes second although it stands first in the list, so the order is by age and not by
    // row. The line breaks tie the match to a whole line.
    const size_t second = table.find("\n  [2] run 3 of 2000-02-29 02:00\n");
    EXPECT_NE(second, std::string::npos) << table;
    EXPECT_EQ(table.find("[3]"), std::string::npos) << table;
    EXPECT_NE(table.find("overall mark"), std::string::npos) << table;

    ASSERT_TRUE(plat::ClickDlgItem(hCompare, IDC_CMP_REPORT));
    ASSERT_TRUE(docfix::PumpUntil([] { return fs::exists(fs::path(compare_report_path()).parent_path()); }, 100));
    // A lambda without captures can reach a static but not the local path. The value is assigned
    // on its own line because a static's initializer runs only once, even if the test is repeated.
    static fs::path s_opened;
    s_opened = opened;
    ASSERT_TRUE(docfix::PumpUntil([] { return fs::exists(s_opened); }, 5000));
    EXPECT_EQ(docfix::ReadBytes(opened), compare_report_path());
    const std::string page = docfix::ReadBytes(compare_report_path());
    EXPECT_EQ(page.rfind("<!DOCTYPE html>", 0), 0u);
    EXPECT_NE(page.find("run 1 of 2000-02-29 00:00"), std::string::npos);
    EXPECT_NE(page.find("run 3 of 2000-02-29 02:00"), std::string::npos);
    EXPECT_EQ(page.find("run 2 of"), std::string::npos);
    EXPECT_TRUE(qbxtest::TakeMessageBoxes().empty());
}

TEST_F(HistoryWindow, AReportWithoutAnOpenerSaysWhereItIs) {
    record_three();
    open_window();
    // PATH is replaced, not extended, so an xdg-open installed on the machine cannot be found.
    plat::SetEnv("PATH", docfix::FreshDir("no-opener").string());
    ASSERT_TRUE(plat::SelectDlgListRows(hHistory, IDC_HIST_LIST, {0, 1}));
    ASSERT_TRUE(plat::ClickDlgItem(hHistory, IDC_HIST_COMPARE));
    ASSERT_NE(hCompare, nullptr);
    qbxtest::TakeMessageBoxes();
    ASSERT_TRUE(plat::ClickDlgItem(hCompare, IDC_CMP_REPORT));
    // No events are pumped here: the box must have come up by the time the click returns.
    const auto boxes = qbxtest::TakeMessageBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text.rfind("The report is in " + compare_report_path() + ", but no browser could be started", 0),
              0u)
        << boxes[0].text;
    // The report is written even when nothing can show it, so the path in the box leads to a real
    // file.
    EXPECT_TRUE(fs::exists(compare_report_path()));
}

TEST_F(HistoryWindow, DeletesOnlyAfterYes) {
    record_three();
    open_window();
    ASSERT_TRUE(plat::SelectDlgListRows(hHistory, IDC_HIST_LIST, {1}));
    qbxtest::QueueMessageBoxAnswers({plat::Answer::No});
    ASSERT_TRUE(plat::PressDlgItemKey(hHistory, IDC_HIST_LIST, plat::DialogKey::Delete));
    const auto asked = qbxtest::TakeMessageBoxes();
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].text, "Delete run 2 of 2000-02-29 01:00 from the history?");
    EXPECT_EQ(asked[0].buttons, plat::Buttons::YesNo);
    // With No as the default, a stray Enter at the question deletes nothing.
    EXPECT_EQ(plat::DefaultAnswer(asked[0]), plat::Answer::No);
    // A separate connection reads the database itself, so the check does not depend on what the
    // window shows; it closes at the end of the statement.
    EXPECT_EQ(histtest::Connection(db).rows("SELECT id FROM runs ORDER BY id"), (Rows{{"1"}, {"2"}, {"3"}}));

    qbxtest::QueueMessageBoxAnswers({plat::Answer::Yes});
    // Run 2 is still selected after the No, so the button asks about the same run as the Delete
    // key did.
    ASSERT_TRUE(plat::ClickDlgItem(hHistory, IDC_HIST_DELETE));
    EXPECT_EQ(histtest::Connection(db).rows("SELECT id FROM runs ORDER BY id"), (Rows{{"1"}, {"3"}}));
    // Must hold before row 1 is read below; the rows left are runs 3 and 1.
    ASSERT_EQ(list_rows().size(), 2u);
    EXPECT_EQ(list_rows()[1].substr(0, 2), "1\t");

    ASSERT_TRUE(plat::SelectDlgListRows(hHistory, IDC_HIST_LIST, {0, 1}));
    // The box answered Yes above is still in the recorder; left there, it would be at(0) below in
    // place of the question for two runs.
    qbxtest::TakeMessageBoxes();
    qbxtest::QueueMessageBoxAnswers({plat::Answer::Yes});
    ASSERT_TRUE(plat::ClickDlgItem(hHistory, IDC_HIST_DELETE));
    EXPECT_EQ(qbxtest::TakeMessageBoxes().at(0).text, "Delete the 2 selected runs from the history?");
    EXPECT_EQ(histtest::Connection(db).rows("SELECT count(*) FROM runs"), (Rows{{"0"}}));
    EXPECT_TRUE(list_rows().empty());
}

TEST_F(HistoryWindow, PictureShowsTheHeaderAndEveryRun) {
    record_three();
    open_window();
    const char* env = std::getenv("QBX_SCREENSHOT_DIR");
    // QBX_SCREENSHOT_DIR wins when set; otherwise QBX_TEST_DIR must be.
    const fs::path dir = env != nullptr ? fs::path(env) : fs::path(std::getenv("QBX_TEST_DIR"));
    const std::string png = (dir / "history-window.png").string();
    ASSERT_TRUE(plat::GrabDialogToPng(hHistory, png));
    const plat::SurfacePixels pic = qbxtest::LoadPicture(png);
    ASSERT_GT(pic.width, 0);
    // The list: its header and three rows (the first selected), over the buttons.
    const plat::Rect list = plat::GetDlgItemRect(hHistory, IDC_HIST_LIST);
    // Drawn in a few pixels to keep the list's border out of the count, and limited to the left
    // half: a list from 10 to 410 is searched from 14 to 210.
    const plat::Rect rowsArea{list.left + 4, list.top + 2, list.left + list.width() / 2, list.bottom - 4};
    // The header and three rows make four lines; the floor of 3 lets one go uncounted.
    EXPECT_GE(qbxtest::TextLines(pic, rowsArea), 3);
    EXPECT_GT(qbxtest::CountPixels(pic, rowsArea, qbxtest::IsDark), 300);
    const plat::Rect open = plat::GetDlgItemRect(hHistory, IDC_HIST_OPEN);
    EXPECT_GT(qbxtest::CountPixels(pic, open, qbxtest::IsDark), 20);
}

// Store's Machines is there when a store is named; the store is read in
// the background (the button off meanwhile), and one that is away is said
// in a box, after which the button is on again.
TEST_F(HistoryWindow, StoresMachinesReadInTheBackgroundAndAStoreAwayIsSaid) {
    record_three();
    open_window();
    EXPECT_FALSE(plat::IsDlgItemEnabled(hHistory, IDC_HIST_MACHINES)) << "no store named";
    // The window is closed before the address is set and opened again after it, so the button's
    // state comes from a new window.
    plat::DestroyDialog(hHistory);
    // Port 1 on the local machine is expected to have no listener, so the connection is refused at
    // once and no network is needed.
    set_store_address_for_run("postgresql://qbx@127.0.0.1:1/qbx?sslmode=disable");
    open_window();
    ASSERT_TRUE(plat::IsDlgItemEnabled(hHistory, IDC_HIST_MACHINES));
    qbxtest::TakeMessageBoxes();
    ASSERT_TRUE(plat::ClickDlgItem(hHistory, IDC_HIST_MACHINES));
    // Checked before any event is pumped, while the answer cannot have been delivered yet.
    EXPECT_TRUE(store_machines_busy() && !plat::IsDlgItemEnabled(hHistory, IDC_HIST_MACHINES))
        << "the answer comes through the user-interface thread's queue, not before the click returns";
    // Static for the lambda's sake, and cleared because it outlives one run of the test.
    static std::vector<plat::MessageBoxRequest> s_boxes;
    s_boxes.clear();
    docfix::PumpUntil(
        [] {
            // Taking the boxes empties the recorder, so they are moved into s_boxes to be examined
            // after the wait.
            for (plat::MessageBoxRequest& b : qbxtest::TakeMessageBoxes()) s_boxes.push_back(std::move(b));
            return !s_boxes.empty();
        },
        15000);
    // Reset before the first assertion that can end the test, or later tests would find a store
    // still named.
    set_store_address_for_run("");
    ASSERT_EQ(s_boxes.size(), 1u);
    EXPECT_EQ(s_boxes[0].caption, "Shared Store");
    EXPECT_EQ(s_boxes[0].text.rfind("The store's machines cannot be read: store: postgresql://qbx@127.0.0.1:1/", 0), 0u)
        << s_boxes[0].text;
    EXPECT_NE(s_boxes[0].text.find("Connection refused"), std::string::npos) << s_boxes[0].text;
    EXPECT_FALSE(store_machines_busy());
    // A failed reading must leave no page behind.
    EXPECT_FALSE(fs::exists(machines_page_path()));
    EXPECT_TRUE(plat::IsDlgItemEnabled(hHistory, IDC_HIST_MACHINES)) << "on again";
}
