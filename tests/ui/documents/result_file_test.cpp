// SPDX-License-Identifier: GPL-3.0-or-later
// Result files through the menu commands: what Save writes, what Open and a
// drop read, and what every kind of bad file gets.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "app_fixture.h"
#include "common/results_log.h"
#include "plat/menu.h"
#include "plat/testing.h"
#include "resources/quobrix/menu.h"
#include "support/msgbox_recorder.h"
#include "temp_files.h"
#include "ui/commands.h"
#include "ui/file_commands.h"
#include "ui/frame.h"
#include "results/log_file.h"

namespace fs = std::filesystem;
using docfix::Choose;
using docfix::LogLines;
using docfix::ReadBytes;
using docfix::WriteBytes;
using Lines = std::vector<std::string>;

namespace {

// Drives the program's menu commands and file drops against real files in a scratch directory,
// then checks the bytes on disk, the log lines, the window title, the menu state and the message
// boxes. Answers to file dialogs and message boxes are queued before the command that asks for
// them, and what was shown is taken out afterwards. The log (szGreeting, num), the unsaved flag
// isnew and the window handles are globals shared by the tests, so SetUp resets the document
// first. Loops over cases set the log up again where the outcome depends on it.
class ResultFiles : public ::testing::Test {
protected:
    void SetUp() override {
        docfix::StartFrameOnce();
        docfix::ResetDocument();
        dir = docfix::FreshDir("files");
    }
    // Opens `path` through File, Open.
    void open(const fs::path& path) {
        // The path has to be queued before Choose, because the command asks for it while it runs.
        docfix::QueueFileDialogAnswers({path.string()});
        Choose(IDM_OPEN);
    }
    void save_as(const fs::path& path) {
        docfix::QueueFileDialogAnswers({path.string()});
        Choose(IDM_SAVEAS);
    }
    // Taking the boxes also empties the recorder, which is why a loop can expect exactly one box
    // on each pass. The ASSERT protects boxes[0]; when it fails it leaves this helper only, and
    // the calling test goes on.
    static void expect_one_box(const char* text, const char* caption, plat::Icon icon, plat::Window* owner) {
        auto boxes = qbxtest::TakeMessageBoxes();
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].text, text);
        EXPECT_EQ(boxes[0].caption, caption);
        EXPECT_EQ(boxes[0].icon, icon);
        EXPECT_EQ(boxes[0].owner, owner);
    }
    fs::path dir;
};

TEST_F(ResultFiles, SaveWritesThePaintedLinesEachWithCrLfAndNothingElse) {
    docfix::SetUnsavedLog({"first line", "", "third"});
    save_as(dir / "run.BMF");
    EXPECT_TRUE(qbxtest::TakeMessageBoxes().empty());
    EXPECT_EQ(ReadBytes(dir / "run.BMF"), "first line\r\n\r\nthird\r\n");
    EXPECT_EQ(isnew, 0);
    EXPECT_EQ(plat::GetWindowText(hWndClient), (dir / "run.BMF").string());

    auto requests = docfix::TakeFileDialogRequests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_TRUE(requests[0].save);
    EXPECT_EQ(requests[0].title, "File Save");
    EXPECT_EQ(requests[0].owner, hGlobalWnd);
    // The run's JSON document and its printed pages follow; result files stay the default.
    ASSERT_EQ(requests[0].filters.size(), 4u);
    EXPECT_EQ(requests[0].filters[0], (std::pair<std::string, std::string>{"Benchmark Files (*.BMF)", "*.BMF"}));
    EXPECT_EQ(requests[0].filters[1], (std::pair<std::string, std::string>{"ALL FILES (*.*)", "*.*"}));
    EXPECT_EQ(requests[0].filters[2], (std::pair<std::string, std::string>{"Results as JSON (*.json)", "*.json"}));
    EXPECT_EQ(requests[0].filters[3], (std::pair<std::string, std::string>{"PDF document (*.pdf)", "*.pdf"}));
    EXPECT_EQ(requests[0].filterIndex, 1);
    EXPECT_EQ(requests[0].bufferSize, 512u);
}

// A line exists only once its line feed has been read, and at most one CR directly before that
// line feed is removed. So "alpha\r\nbeta" gives just "alpha", "x\r\r\n" keeps one CR, and
// "one\rtwo\r" gives no line at all.
TEST_F(ResultFiles, ReadingDropsTheCrBeforeEachLineFeedAndKeepsAnyOtherByte) {
    struct Case {
        const char* what;
        std::string bytes;
        Lines lines;
    };
    // The NUL case passes its length, 7 + 4 = 11 bytes, because a string built from the bare
    // literal would end at the NUL. Its first line comes back as "ab": the text after the NUL is
    // lost, but the next line is still found.
    const Case cases[] = {
        {"CR LF lines", "alpha\r\nbeta\r\n", {"alpha", "beta"}},
        {"no final line feed", "alpha\r\nbeta", {"alpha"}},
        {"bare line feeds keep every character", "abc\nxy\n", {"abc", "xy"}},
        {"mixed line ends", "a\nb\r\nc\n", {"a", "b", "c"}},
        {"line feed at the start of a line", "\n\r\n\nz\n", {"", "", "", "z"}},
        {"only the last CR goes", "x\r\r\n", {"x\r"}},
        {"a blank before the line feed stays", "x \r\ny \n", {"x ", "y "}},
        {"CR-only line ends", "one\rtwo\r", {}},
        {"a CR inside a line", "a\rb\r\n", {"a\rb"}},
        {"NUL bytes cut the line", std::string("ab\0cd\r\nef\r\n", 11), {"ab", "ef"}},
        {"empty file", "", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WriteBytes(dir / "in.BMF", c.bytes);
        // The old line shows that the log is really replaced, which matters for the cases that
        // expect no lines. With isnew cleared the log counts as saved, so no question about saving
        // it is expected.
        docfix::SetUnsavedLog({"old"});
        isnew = 0;
        open(dir / "in.BMF");
        EXPECT_TRUE(qbxtest::TakeMessageBoxes().empty());
        EXPECT_EQ(LogLines(), c.lines);
        EXPECT_EQ(plat::GetWindowText(hWndClient), (dir / "in.BMF").string());
    }
}

// The first save may change line ends, turning "hello\n" into "hello\r\n", but after that nothing
// may change any more: b.BMF and c.BMF must hold the same bytes.
TEST_F(ResultFiles, OpenSaveOpenIsByteForByteStable) {
    struct Case {
        const char* what;
        std::string first;  // the file as it comes
        std::string saved;  // what saving its lines writes
    };
    const Case cases[] = {
        {"a file the program wrote", "Quobrix\r\n\r\ntest 1.)  Score:  100\r\n", "Quobrix\r\n\r\ntest 1.)  Score:  100\r\n"},
        {"bare line feeds", "hello\nworld\n", "hello\r\nworld\r\n"},
        {"trailing blanks", "a \r\n  \r\n", "a \r\n  \r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WriteBytes(dir / "a.BMF", c.first);
        open(dir / "a.BMF");
        save_as(dir / "b.BMF");
        EXPECT_EQ(ReadBytes(dir / "b.BMF"), c.saved);
        // Copied before the document is closed, so that the lines read back from b.BMF have
        // something to be compared with.
        Lines once = LogLines();
        Choose(IDM_CLOSE);
        open(dir / "b.BMF");
        EXPECT_EQ(LogLines(), once);
        save_as(dir / "c.BMF");
        EXPECT_EQ(ReadBytes(dir / "c.BMF"), c.saved);
        EXPECT_TRUE(qbxtest::TakeMessageBoxes().empty());
        Choose(IDM_CLOSE);
        // The next case saves under the same names. A file left here would bring up the overwrite
        // question, for which no answer is queued.
        fs::remove(dir / "b.BMF");
        fs::remove(dir / "c.BMF");
    }
}

// A refused open must have no side effect: the log, the title, the menu state, theFile and the
// number of open files are each compared with what they were before.
TEST_F(ResultFiles, FilesThatCannotBeOpenedLeaveEverythingAsItWas) {
    fs::create_directories(dir / "a-directory.BMF");
    // A plain blocking open for reading waits until a writer appears, so code that did this would
    // hang the test instead of failing it.
    ASSERT_EQ(mkfifo((dir / "fifo.BMF").c_str(), 0600), 0);
    fs::path big = dir / "big.BMF";
    {
        std::FILE* f = std::fopen(big.c_str(), "wb");
        ASSERT_NE(f, nullptr);
        std::fclose(f);
        // One byte past the limit, so a size check that let a single extra byte through would fail
        // here.
        fs::resize_file(big, kMaxResultFileBytes + 1);  // sparse: cheap to make
    }
    struct Case {
        const char* what;
        fs::path path;
        const char* message;
    };
    const Case cases[] = {
        {"missing file", dir / "missing.BMF", "Could not open the file."},
        {"directory", dir / "a-directory.BMF", "Could not open the file."},
        {"a device", "/dev/zero", "Could not open the file."},
        {"a FIFO with no writer", dir / "fifo.BMF", "Could not open the file."},
        {"larger than any result file", big, "The file is too large to be a result file."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        docfix::SetUnsavedLog({"kept 1", "kept 2"});
        isnew = 0;
        // Disabled by hand so that an open that fails after it has already enabled Close is
        // noticed.
        plat::EnableMenuItem(hMenu, IDM_CLOSE, false);
        // Counted just before the open; the same count afterwards shows that the refusal left no
        // file open.
        int files = docfix::OpenFileCount();
        open(c.path);
        expect_one_box(c.message, "File Exception", plat::Icon::Exclamation, hWndClient);
        EXPECT_EQ(LogLines(), (Lines{"kept 1", "kept 2"}));
        EXPECT_EQ(plat::GetWindowText(hWndClient), "Quobrix");
        EXPECT_FALSE(plat::IsMenuItemEnabled(hMenu, IDM_CLOSE));
        EXPECT_EQ(theFile, nullptr);
        EXPECT_EQ(docfix::OpenFileCount(), files);
    }
}

TEST_F(ResultFiles, UnreadableFileIsRefused) {
    WriteBytes(dir / "secret.BMF", "line\r\n");
    fs::permissions(dir / "secret.BMF", fs::perms::none, fs::perm_options::replace);
    docfix::SetUnsavedLog({"kept"});
    isnew = 0;
    // Permission bits do not stop root, so the missing read permission alone proves nothing when
    // the tests run as root.
    const bool root = docfix::PermissionsAreIgnored();
    {
        // Root reads anything: the file is opened as an ordinary user would.
        docfix::FilesAsNobody user;
        // Skipping is needed only for root. An ordinary user is already bound by the permission
        // bits, so the test goes on even if the switch did not work.
        if (root && !user.ok()) GTEST_SKIP() << "cannot take an unprivileged user's view";
        open(dir / "secret.BMF");
    }
    expect_one_box("Could not open the file.", "File Exception", plat::Icon::Exclamation, hWndClient);
    EXPECT_EQ(LogLines(), (Lines{"kept"}));
}

// Viewing needs no more than read permission: for an ordinary user, an open that also asked for
// write access would fail on this file.
TEST_F(ResultFiles, ReadOnlyFileIsShown) {
    WriteBytes(dir / "ro.BMF", "line\r\n");
    fs::permissions(dir / "ro.BMF", fs::perms::owner_read, fs::perm_options::replace);
    open(dir / "ro.BMF");
    EXPECT_TRUE(qbxtest::TakeMessageBoxes().empty());
    EXPECT_EQ(LogLines(), (Lines{"line"}));
}

TEST_F(ResultFiles, OpeningAgainClosesTheEarlierFile) {
    WriteBytes(dir / "one.BMF", "1\r\n");
    WriteBytes(dir / "two.BMF", "2\r\n");
    open(dir / "one.BMF");
    // Taken while one.BMF is the open document. If opening two.BMF did not close it, the count
    // below would be one higher.
    int files = docfix::OpenFileCount();
    open(dir / "two.BMF");
    docfix::TakeFileDialogRequests();
    EXPECT_EQ(docfix::OpenFileCount(), files);
    EXPECT_EQ(LogLines(), (Lines{"2"}));
}

TEST_F(ResultFiles, VeryLongLineAndNoLineFeedAtAll) {
    std::string line(1 << 20, 'x');
    // "tail" has no line feed and therefore is not a line, so num is 1 although the file has text
    // after the first line.
    WriteBytes(dir / "long.BMF", line + "\r\n" + "tail");
    open(dir / "long.BMF");
    ASSERT_EQ(num, 1);
    EXPECT_EQ(std::string(szGreeting[0]), line);

    // A megabyte without a line feed gives zero lines, and this counts as a successful open, not
    // as an error with a box.
    WriteBytes(dir / "flat.BMF", std::string(1 << 20, 'y'));
    open(dir / "flat.BMF");
    EXPECT_EQ(num, 0);
    EXPECT_TRUE(qbxtest::TakeMessageBoxes().empty());
}

TEST_F(ResultFiles, HundredThousandLinesOpenInSeconds) {
    std::string bytes;
    // Numbering starts at 0, so the number in the text equals the index in szGreeting and the last
    // line is test 99999.
    for (int i = 0; i < 100000; ++i) bytes += "test " + std::to_string(i) + ".) Sorts/Hashes per second:  36.5;  Score:  100\r\n";
    WriteBytes(dir / "many.BMF", bytes);
    auto start = std::chrono::steady_clock::now();
    open(dir / "many.BMF");
    double secs = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::printf("opening 100000 lines (%zu bytes) took %.2f s\n", bytes.size(), secs);
    ASSERT_EQ(num, 100000);
    EXPECT_EQ(std::string(szGreeting[99999]), "test 99999.) Sorts/Hashes per second:  36.5;  Score:  100");
    EXPECT_LT(secs, 20.0);  // seconds, not the minutes of a repaint per line
}

TEST_F(ResultFiles, OverwriteQuestion) {
    const std::string before = "precious\r\n";
    for (plat::Answer answer : {plat::Answer::No, plat::Answer::Yes}) {
        SCOPED_TRACE(answer == plat::Answer::Yes ? "Yes" : "No");
        // Written again on each pass, so both answers start from the same old content.
        WriteBytes(dir / "exists.BMF", before);
        docfix::SetUnsavedLog({"new"});
        qbxtest::QueueMessageBoxAnswers({answer});
        save_as(dir / "exists.BMF");
        expect_one_box("File Already Exists!  Overwrite?", "File Exception", plat::Icon::Question, hWndClient);
        // No must leave the file, the unsaved flag and the title as they were; Yes replaces the
        // whole content and marks the log as saved.
        if (answer == plat::Answer::No) {
            EXPECT_EQ(ReadBytes(dir / "exists.BMF"), before);
            EXPECT_EQ(isnew, 1);
            EXPECT_EQ(plat::GetWindowText(hWndClient), "Quobrix");
        } else {
            EXPECT_EQ(ReadBytes(dir / "exists.BMF"), "new\r\n");
            EXPECT_EQ(isnew, 0);
        }
    }
}

// Save accepts a new name or an existing regular file. Anything else gets the write error straight
// away and is itself left in place, which the checks after the loop confirm.
TEST_F(ResultFiles, TargetsThatAreNoRegularFileAreNeverWritten) {
    fs::create_directories(dir / "a-directory.BMF");
    ASSERT_EQ(mkfifo((dir / "fifo.BMF").c_str(), 0600), 0);
    fs::create_directories(dir / "elsewhere");
    // This file is reached only through link.BMF. Its content is compared at the end to show that
    // the save did not write through the link.
    WriteBytes(dir / "elsewhere" / "target", "someone else's\n");
    fs::create_symlink(dir / "elsewhere" / "target", dir / "link.BMF");
    fs::create_directories(dir / "locked");
    struct Case {
        const char* what;
        fs::path path;
    };
    // Opening /dev/full succeeds and only writing to it fails with "no space left", so it tells a
    // refusal by file type from one by failed write: the single box must come without an overwrite
    // question.
    const Case cases[] = {
        {"missing directory", dir / "no-such-dir" / "x.BMF"},
        {"a FIFO (opening it would wait for a reader)", dir / "fifo.BMF"},
        {"a directory", dir / "a-directory.BMF"},
        {"a device", "/dev/full"},
        {"a symlink to elsewhere", dir / "link.BMF"},
        {"a directory that refuses new files", dir / "locked" / "x.BMF"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        docfix::SetUnsavedLog({"unsaved"});
        {
            // The directory is locked for each case, though only the last one saves into it. The
            // lock ends with this block, before the results are checked.
            docfix::ReadOnlyDir locked(dir / "locked");
            ASSERT_TRUE(locked.ok());
            save_as(c.path);
        }
        // Refused at once: no overwrite question for what cannot be replaced.
        expect_one_box("Error Writing file!", "File Exception", plat::Icon::Exclamation, hWndClient);
        EXPECT_EQ(isnew, 1);  // still unsaved
        EXPECT_EQ(theFile2, nullptr);
        EXPECT_EQ(plat::GetWindowText(hWndClient), "Quobrix");
    }
    EXPECT_EQ(ReadBytes(dir / "elsewhere" / "target"), "someone else's\n");
    EXPECT_TRUE(fs::is_symlink(dir / "link.BMF"));
    EXPECT_TRUE(fs::is_fifo(dir / "fifo.BMF"));
    // An empty directory also rules out a temporary file left behind by a refused save.
    EXPECT_TRUE(fs::is_empty(dir / "locked"));
    EXPECT_TRUE(fs::is_empty(dir / "a-directory.BMF"));
}

TEST_F(ResultFiles, AFailedSaveLeavesTheOldFileAsItWas) {
    // A small file system, filled up: the overwrite is accepted, the new
    // content cannot be written, and neither the old file nor a stray new
    // one is harmed or left behind.
    fs::create_directories(dir / "small");
    docfix::SmallTmpfs small(dir / "small", 256);
    if (!small.ok()) GTEST_SKIP() << "mounting a tmpfs needs root";
    const std::string before = "precious result\r\n";
    // Mode 0640, so that a replacement created with other default permissions would show up in the
    // comparison.
    const auto mode = fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read;
    WriteBytes(dir / "small" / "old.BMF", before);
    fs::permissions(dir / "small" / "old.BMF", mode, fs::perm_options::replace);
    // old.BMF has to be written before this, while there is still room for it.
    small.Fill();
    const Lines lines(2000, std::string(60, 'r'));  // 124,000 bytes
    struct Case {
        const char* what;
        const char* name;
        bool exists;
    };
    for (const Case& c : {Case{"overwriting", "old.BMF", true}, Case{"a new name", "new.BMF", false}}) {
        SCOPED_TRACE(c.what);
        docfix::SetUnsavedLog(lines);
        // The question comes only when the name exists, so an answer is queued for that case
        // alone.
        if (c.exists) qbxtest::QueueMessageBoxAnswers({plat::Answer::Yes});
        save_as(dir / "small" / c.name);
        auto boxes = qbxtest::TakeMessageBoxes();
        // Overwriting shows the question and then the error; a new name shows just the error. In
        // both cases the last box is the error.
        ASSERT_EQ(boxes.size(), c.exists ? 2u : 1u);
        EXPECT_EQ(boxes.back().text, "Error Writing file!");
        EXPECT_EQ(boxes.back().caption, "File Exception");
        EXPECT_EQ(isnew, 1);
        EXPECT_EQ(ReadBytes(dir / "small" / "old.BMF"), before);
        EXPECT_EQ(fs::status(dir / "small" / "old.BMF").permissions(), mode);
        int entries = 0;
        for ([[maybe_unused]] const auto& e : fs::directory_iterator(dir / "small")) ++entries;
        // The two entries are old.BMF and the file named "fill" that uses up the space.
        EXPECT_EQ(entries, 2) << "a partial new file was left behind";
    }
    // With room again the save goes through and keeps the old file's mode.
    fs::remove(dir / "small" / "fill");
    // The log is still the unsaved one from the last pass, because a failed save keeps it.
    qbxtest::QueueMessageBoxAnswers({plat::Answer::Yes});
    save_as(dir / "small" / "old.BMF");
    // One box means the question alone, with no error after it.
    EXPECT_EQ(qbxtest::TakeMessageBoxes().size(), 1u);
    // Each line takes 60 characters plus CR LF, so 2000 lines make 124,000 bytes.
    EXPECT_EQ(fs::file_size(dir / "small" / "old.BMF"), 2000u * 62);
    EXPECT_EQ(fs::status(dir / "small" / "old.BMF").permissions(), mode);
    // The document now belongs to a file on the small file system, so it is closed before `small`
    // goes out of scope.
    Choose(IDM_CLOSE);
}

// Both windows accept a drop, and the save question belongs to the window that was hit. Answering
// No gives up the unsaved log and opens the first path; the second is ignored.
TEST_F(ResultFiles, DroppedFilesOpenTheFirstOne) {
    WriteBytes(dir / "d1.BMF", "first\r\n");
    WriteBytes(dir / "d2.BMF", "second\r\n");
    for (plat::Window* target : {hGlobalWnd, hWndClient}) {
        SCOPED_TRACE(target == hGlobalWnd ? "frame" : "view");
        docfix::SetUnsavedLog({"unsaved"});
        qbxtest::QueueMessageBoxAnswers({plat::Answer::No});
        ASSERT_TRUE(plat::testhooks::DropFiles(target, {(dir / "d1.BMF").string(), (dir / "d2.BMF").string()}));
        expect_one_box("Do you want to save this test?", "File Exception", plat::Icon::Question, target);
        EXPECT_EQ(LogLines(), (Lines{"first"}));
        EXPECT_EQ(isnew, 0);
        EXPECT_EQ(plat::GetWindowText(hWndClient), (dir / "d1.BMF").string());
        // A log just read from a file has nothing new to save, so Save is disabled while Save As,
        // Print, Mail and Close are available.
        EXPECT_FALSE(plat::IsMenuItemEnabled(hMenu, IDM_SAVE));
        for (int id : {IDM_SAVEAS, IDM_PRINT, IDM_MAIL, IDM_CLOSE}) EXPECT_TRUE(plat::IsMenuItemEnabled(hMenu, id)) << id;
    }
}

// Yes leads on to the save dialog, so both an answer and a path are queued. The log is saved and
// stays on view; the dropped file is not opened afterwards.
TEST_F(ResultFiles, DropAnsweredYesSavesInsteadOfOpening) {
    WriteBytes(dir / "d.BMF", "dropped\r\n");
    docfix::SetUnsavedLog({"unsaved"});
    qbxtest::QueueMessageBoxAnswers({plat::Answer::Yes});
    docfix::QueueFileDialogAnswers({(dir / "saved.BMF").string()});
    ASSERT_TRUE(plat::testhooks::DropFiles(hWndClient, {(dir / "d.BMF").string()}));
    EXPECT_EQ(ReadBytes(dir / "saved.BMF"), "unsaved\r\n");
    EXPECT_EQ(LogLines(), (Lines{"unsaved"}));
}

TEST_F(ResultFiles, DroppedPathTooLongForItsBufferIsRefused) {
    docfix::SetUnsavedLog({"kept"});
    isnew = 0;
    // 601 characters with the slash. The function is called directly here, and its error box
    // belongs to the frame.
    std::string path = "/" + std::string(600, 'p');
    open_dropped_file(path.c_str());
    expect_one_box("Could not open the file.", "File Exception", plat::Icon::Exclamation, hGlobalWnd);
    EXPECT_EQ(LogLines(), (Lines{"kept"}));
}

}  // namespace
