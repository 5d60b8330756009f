// SPDX-License-Identifier: GPL-3.0-or-later
// Recording a finished run as the program does: a private file in a
// private directory, and the database that is locked, damaged or written
// by two programs at once.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <fstream>
#include <set>
#include <thread>

#include <unistd.h>

#include "history/record.h"
#include "history_fixture.h"
#include "plat/data_dir.h"
#include "plat/environment.h"
#include "plat/error.h"

namespace fs = std::filesystem;
using histtest::Connection;
using Rows = std::vector<std::vector<std::string>>;

namespace {

fs::perms mode(const fs::path& p) { return fs::symlink_status(p).permissions() & fs::perms::mask; }

const std::string& document() {
    static const std::string text = histtest::fixture_text("all_run.json");
    return text;
}

}  // namespace

// The data directory and the database are the user's alone, however the
// directory was left and whatever the umask; a symlink in their place is
// refused.
TEST(RecordRun, DirectoryAndFileArePrivate) {
    const fs::path base = histtest::fresh_dir();
    const std::string saved = plat::GetEnv("XDG_DATA_HOME");
    plat::SetEnv("XDG_DATA_HOME", (base / "share").string());
    const std::string dir = plat::PrivateDataDir("quobrix");
    EXPECT_EQ(dir, (base / "share" / "quobrix").string());
    EXPECT_EQ(mode(dir), fs::perms::owner_all);
    EXPECT_EQ(mode(base / "share"), fs::perms::owner_all) << "a parent it made";

    fs::permissions(dir, fs::perms::owner_all | fs::perms::group_read | fs::perms::others_exec);
    EXPECT_EQ(plat::PrivateDataDir("quobrix"), dir);
    EXPECT_EQ(mode(dir), fs::perms::owner_all) << "narrowed again";

    const std::string db = dir + "/" + history::kDatabaseName;
    ASSERT_TRUE(history::record_run(db, document(), "h", 1).recorded);
    EXPECT_EQ(mode(db), fs::perms::owner_read | fs::perms::owner_write);
    {
        // SQLite's log and index, there while a connection is open, take the database's mode.
        Connection open(db);
        open.rows("SELECT count(*) FROM runs");
        ASSERT_TRUE(history::record_run(db, document(), "h", 2).recorded);
        EXPECT_EQ(mode(db + "-wal"), fs::perms::owner_read | fs::perms::owner_write);
        EXPECT_EQ(mode(db + "-shm"), fs::perms::owner_read | fs::perms::owner_write);
    }
    fs::permissions(db, fs::perms::owner_read | fs::perms::owner_write | fs::perms::others_read);
    ASSERT_TRUE(history::record_run(db, document(), "h", 2).recorded);
    EXPECT_EQ(mode(db), fs::perms::owner_read | fs::perms::owner_write);

    fs::create_directories(base / "elsewhere");
    fs::create_directory_symlink(base / "elsewhere", base / "share" / "linked");
    EXPECT_EQ(plat::PrivateDataDir("linked"), "");
    fs::create_symlink(base / "target.db", base / "link.db");
    EXPECT_FALSE(plat::MakePrivateFile((base / "link.db").string()));
    EXPECT_FALSE(fs::exists(base / "target.db"));
    const history::RecordOutcome out = history::record_run((base / "link.db").string(), document(), "h", 3);
    EXPECT_FALSE(out.recorded);
    EXPECT_EQ(out.warning, "history: " + (base / "link.db").string() + " cannot be used (" +
                               plat::ErrorText(ELOOP) + "); this run is not in the history");
    plat::SetEnv("XDG_DATA_HOME", saved);
}

// Another program holding the write lock past the timeout: the run is not
// recorded, and says so; once the lock is gone the next run is.
TEST(RecordRun, LockedDatabaseGivesAWarning) {
    const std::string db = (histtest::fresh_dir() / "results.db").string();
    ASSERT_TRUE(history::record_run(db, document(), "h", 1).recorded);
    Connection other(db);
    ASSERT_TRUE(other.exec("BEGIN IMMEDIATE; DELETE FROM run_tests;"));
    const history::RecordOutcome out = history::record_run(db, document(), "h", 2, 300);
    EXPECT_FALSE(out.recorded);
    EXPECT_EQ(out.warning, "history: " + db + " stayed locked by another program for 0.3 s; this run is not in the history");
    ASSERT_TRUE(other.exec("ROLLBACK"));
    const history::RecordOutcome next = history::record_run(db, document(), "h", 3, 300);
    EXPECT_TRUE(next.recorded) << next.warning;
    EXPECT_EQ(next.id, 2);
    EXPECT_EQ(other.rows("SELECT id, finished_at FROM runs"), (Rows{{"1", "1"}, {"2", "3"}}));
}

// A damaged file is kept aside under a new name, as it was, and the run
// goes into a new database.
TEST(RecordRun, DamagedDatabaseIsMovedAside) {
    const fs::path dir = histtest::fresh_dir();
    const std::string db = (dir / "results.db").string();
    const std::string junk = "this was never a database" + std::string(5000, '\n');
    {
        std::ofstream out(db, std::ios::binary);
        out << junk;
    }
    const history::RecordOutcome out = history::record_run(db, document(), "h", 7);
    EXPECT_TRUE(out.recorded) << out.warning;
    std::vector<fs::path> aside;
    for (const fs::directory_entry& e : fs::directory_iterator(dir))
        if (e.path().filename().string().rfind("results.db.corrupt-", 0) == 0) aside.push_back(e.path());
    ASSERT_EQ(aside.size(), 1u) << out.warning;
    EXPECT_EQ(histtest::read_text(aside[0]), junk);
    EXPECT_EQ(out.warning, "history: " + db + " was damaged (file is not a database); it is kept as " +
                               aside[0].string() + " and a new history was started");
    EXPECT_EQ(Connection(db).rows("SELECT id, finished_at FROM runs"), (Rows{{"1", "7"}}));
    // The next run goes on in the new file, and a second damage within the
    // same second gets a name of its own.
    EXPECT_EQ(history::record_run(db, document(), "h", 8).warning, "");
    const std::string second = history::move_aside(db);
    EXPECT_EQ(second.rfind(db + ".corrupt-", 0), 0u);
    EXPECT_NE(second, aside[0].string());
    EXPECT_EQ(history::move_aside(db), "") << "nothing left to move";
}

// A history damaged in one page that SQLite can mend or read around: the
// indexes rebuilt in place, or the readable runs carried into a new file,
// and the warning says how many runs were kept. The fixture has runs 1
// and 2 and has deleted run 3, so its id is never to be given again.
TEST(RecordRun, ARepairableHistoryKeepsItsRuns) {
    struct Case {
        const char* what;
        const char* btree;     // whose root page is overwritten
        bool wholePage;        // every byte 0xFF; otherwise the page's free-space pointer
        bool rebuiltInPlace;   // REINDEX mends it, nothing is set aside
        const char* nextId;    // the id the new run gets
    } cases[] = {
        {"an index's free-space pointer", "run_tests_by_test", false, true, "4"},
        {"an index page overwritten", "run_tests_by_test", true, false, "4"},
        {"the primary key's index overwritten", "sqlite_autoindex_run_tests_1", true, false, "4"},
        // The id counter is lost with its page: ids follow the last run kept.
        {"the id counter's page overwritten", "sqlite_sequence", true, false, "3"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const fs::path dir = histtest::fresh_dir();
        const std::string db = (dir / "results.db").string();
        for (int run = 1; run <= 3; ++run) ASSERT_TRUE(history::record_run(db, document(), "h", run).recorded);
        int64_t page = 0, pageSize = 0;
        std::string testsBefore;
        Rows identities;
        {
            Connection before(db);
            ASSERT_TRUE(before.exec("DELETE FROM runs WHERE id = 3"));
            ASSERT_TRUE(before.exec("UPDATE runs SET in_store = 1 WHERE id = 2"));
            identities = before.rows("SELECT id, run_uuid, in_store FROM runs ORDER BY id");
            testsBefore = before.rows("SELECT count(*) FROM run_tests WHERE run_id < 3")[0][0];
            page = std::stoll(before.rows(std::string("SELECT rootpage FROM sqlite_master WHERE name = '") + c.btree + "'")[0][0]);
            pageSize = std::stoll(before.rows("PRAGMA page_size")[0][0]);
        }
        ASSERT_FALSE(fs::exists(db + "-wal")) << "the last connection's close wrote everything into the file";
        {
            std::fstream f(db, std::ios::in | std::ios::out | std::ios::binary);
            f.seekp((page - 1) * pageSize + (c.wholePage ? 0 : 1));
            const std::string bytes = c.wholePage ? std::string(static_cast<size_t>(pageSize), '\xff') : "\xff\xf0";
            f.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        }
        const history::RecordOutcome out = history::record_run(db, document(), "h", 9);
        EXPECT_TRUE(out.recorded) << out.warning;
        std::vector<fs::path> aside;
        for (const fs::directory_entry& e : fs::directory_iterator(dir))
            if (e.path().filename().string().rfind("results.db.corrupt-", 0) == 0) aside.push_back(e.path());
        const std::string damaged = "history: " + db + " was damaged (database disk image is malformed); ";
        if (c.rebuiltInPlace) {
            EXPECT_TRUE(aside.empty());
            EXPECT_EQ(out.warning, damaged + "its indexes were rebuilt and 2 runs were kept");
        } else {
            ASSERT_EQ(aside.size(), 1u) << out.warning;
            EXPECT_EQ(out.warning, damaged + "2 runs were recovered into a new history, and the damaged file is kept as " +
                                       aside[0].string());
            EXPECT_FALSE(fs::exists(db + ".recovered"));
        }
        Connection after(db);
        EXPECT_EQ(after.rows("SELECT id, finished_at, host FROM runs"),
                  (Rows{{"1", "1", "h"}, {"2", "2", "h"}, {c.nextId, "9", "h"}}));
        EXPECT_EQ(after.rows("SELECT id, run_uuid, in_store FROM runs WHERE id < 3 ORDER BY id"), identities)
            << "each kept run's identifier, and whether the shared store has it";
        EXPECT_EQ(after.rows("SELECT count(*) FROM run_tests WHERE run_id < 3"), (Rows{{testsBefore}}))
            << "each kept run's figures, read again from its document";
        EXPECT_EQ(after.rows("PRAGMA integrity_check"), (Rows{{"ok"}}));
    }
}

// A file system that fills while runs are recorded: the warning says the
// disk is full (SQLite's own word for some of these is "disk I/O error"),
// and the runs recorded before stay.
TEST(RecordRun, AFullDiskIsSaidSo) {
    if (geteuid() != 0) GTEST_SKIP() << "mounting a small file system needs root";
    const fs::path dir = histtest::fresh_dir() / "small";
    fs::create_directories(dir);
    if (std::system(("mount -t tmpfs -o size=256k tmpfs '" + dir.string() + "'").c_str()) != 0)
        GTEST_SKIP() << "no tmpfs can be mounted here";
    const std::string db = (dir / "results.db").string();
    history::RecordOutcome out;
    int recorded = 0;
    for (int run = 1; run <= 200; ++run) {
        out = history::record_run(db, document(), "h", run, 300);
        if (!out.recorded) break;
        ++recorded;
    }
    EXPECT_GT(recorded, 0);
    const std::string full = "history: " + db + " cannot be used (the disk is full); this run is not in the history";
    EXPECT_EQ(out.warning, full);
    EXPECT_EQ(Connection(db).rows("SELECT count(*) FROM runs"), (Rows{{std::to_string(recorded)}}));
    // Filled by another file while no program had the history open: the
    // index file that opening makes cannot grow.
    for (const char* suffix : {"-wal", "-shm"}) fs::remove(db + suffix);
    {
        std::ofstream filler((dir / "filler").string(), std::ios::binary);
        const std::string block(4096, 'x');
        while (filler.write(block.data(), static_cast<std::streamsize>(block.size())) && filler.flush()) {
        }
    }
    EXPECT_EQ(history::record_run(db, document(), "h", 999, 300).warning, full);
    EXPECT_EQ(std::system(("umount '" + dir.string() + "'").c_str()), 0) << "the small file system stays mounted";
}

// Two programs finishing at the same moment: every run of both lands, each
// under an id of its own.
TEST(RecordRun, TwoWritersAtOnceBothLand) {
    const std::string db = (histtest::fresh_dir() / "results.db").string();
    constexpr int kRuns = 20;
    std::atomic<int> ready{0};
    std::vector<history::RecordOutcome> outcomes(2 * kRuns);
    auto writer = [&](int w) {
        ready.fetch_add(1);
        while (ready.load() < 2) std::this_thread::yield();
        for (int i = 0; i < kRuns; ++i)
            outcomes[w * kRuns + i] = history::record_run(db, document(), "writer" + std::to_string(w), i, 60000);
    };
    std::thread a(writer, 0), b(writer, 1);
    a.join();
    b.join();
    std::set<int64_t> ids;
    for (const history::RecordOutcome& o : outcomes) {
        EXPECT_TRUE(o.recorded) << o.warning;
        ids.insert(o.id);
    }
    EXPECT_EQ(ids.size(), outcomes.size());
    Connection c(db);
    EXPECT_EQ(c.rows("SELECT host, count(*), count(DISTINCT finished_at) FROM runs GROUP BY host"),
              (Rows{{"writer0", "20", "20"}, {"writer1", "20", "20"}}));
    EXPECT_EQ(c.rows("SELECT count(*) FROM run_tests"), (Rows{{std::to_string(40 * 8)}}));
    EXPECT_EQ(c.rows("PRAGMA journal_mode"), (Rows{{"wal"}}));
}
