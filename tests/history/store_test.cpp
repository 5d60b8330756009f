// SPDX-License-Identifier: GPL-3.0-or-later
// The store on a real database file: what a run leaves in the tables,
// run references, deleting, and the schema's versions.
#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>

#include "history/results_store.h"
#include "history_fixture.h"

using history::ResultsStore;
using history::StoreError;
using history::StoreStatus;
using histtest::Connection;
using histtest::real_text;
using json = nlohmann::json;
using Rows = std::vector<std::vector<std::string>>;

namespace {

// Writes runs through ResultsStore and reads the tables back with plain SQL on a second
// connection, so what was stored is checked apart from the store's own reading code. The helpers
// open a store, add a run and turn JSON numbers into the text that the SQL rows hold, with "NULL"
// for a null. Each test has its own fresh directory, so ids start at 1 unless a test prepares a
// database itself. The last tests open files made by other means: an older schema, a newer one,
// and bytes that are no database.
std::string figure(const json& v) { return v.is_null() ? "NULL" : real_text(v.get<double>()); }

// A failed open is noted but does not end the test, and null is returned, so callers assert the
// pointer before they use it. The true argument lets open create a missing file; the last test
// passes false and gets no file.
std::unique_ptr<ResultsStore> open_store(const std::string& path) {
    StoreError e;
    std::unique_ptr<ResultsStore> store = ResultsStore::open(path, 2000, true, &e);
    EXPECT_TRUE(store != nullptr) << e.text;
    return store;
}

// The id stays 0 if add_run fails without setting it, which matches none of the ids the tests
// expect.
int64_t add(ResultsStore& store, const std::string& doc, int64_t when) {
    StoreError e;
    int64_t id = 0;
    EXPECT_TRUE(store.add_run(doc, "bench-box", when, &id, &e)) << e.text;
    return id;
}

}  // namespace

// Every column of the run's row and of its tests' rows is the document's
// own figure, and the document is kept byte for byte.
TEST(ResultsStore, RecordsEveryFigureOfTheDocument) {
    const std::string path = (histtest::fresh_dir() / "results.db").string();
    const std::string text = histtest::fixture_text("all_run.json");
    const json doc = json::parse(text);
    std::unique_ptr<ResultsStore> store = open_store(path);
    ASSERT_TRUE(store);
    EXPECT_EQ(add(*store, text, 1766000000), 1);

    // The store is still open here. Another connection sees committed data, so add_run must have
    // committed by the time it returned.
    Connection c(path);
    const json& marks = doc["cpu"]["marks"];
    // The document has no disk mark of its own to compare with; the expected one is the mean of
    // its two drives' scores.
    const double diskMark = (doc["disk"][0]["score"].get<double>() + doc["disk"][1]["score"].get<double>()) / 2;
    EXPECT_EQ(c.rows("SELECT id, finished_at, host, sections, multi_threaded, long_test, overall, integer_mark,"
                     " fpu_mark, disk_mark, video_mark, warnings FROM runs"),
              (Rows{{"1", "1766000000", "bench-box", "all", "1", "0", figure(marks["overall"]), figure(marks["integer"]),
                     figure(marks["fpu"]), real_text(diskMark), figure(doc["video"]["total"]), "2"}}));
    // Compared as text, not as JSON, so a document that was parsed and written out again with
    // other spacing would fail.
    EXPECT_EQ(c.rows("SELECT document FROM runs")[0][0], text);

    Rows tests;
    // CPU tests take their position from the document's index field, while disk and video rows are
    // counted from 0 within their section.
    for (const json& t : doc["cpu"]["tests"])
        tests.push_back({"cpu", std::to_string(t["index"].get<int>()), t["name"], figure(t["rate"]), figure(t["score"])});
    int i = 0;
    for (const json& d : doc["disk"])
        tests.push_back({"disk", std::to_string(i++), d["drive"], figure(d["average_megabytes_per_second"]), figure(d["score"])});
    i = 0;
    for (const json& v : doc["video"]["tests"])
        tests.push_back({"video", std::to_string(i++), v["name"], figure(v["rate"]), real_text(v["score"].get<double>())});
    // Ordering by rowid gives the order of insertion, so the sections must be written as cpu,
    // disk, video.
    EXPECT_EQ(c.rows("SELECT section, position, name, rate, score FROM run_tests WHERE run_id = 1 ORDER BY rowid"), tests);

    // The list reads back what the columns hold.
    StoreError e;
    auto runs = store->runs(&e);
    ASSERT_TRUE(runs && runs->size() == 1u);
    // Exact equality is meant: the double must come back from the database unchanged.
    EXPECT_EQ(*(*runs)[0].overall, marks["overall"].get<double>());
    EXPECT_EQ((*runs)[0].disk_mark, diskMark);
    EXPECT_FALSE((*runs)[0].integer_mark == std::nullopt);
    EXPECT_EQ((*runs)[0].warnings, 2);
    EXPECT_EQ(store->document(1, &e), text);
}

// A run without a section has no mark for it; a text that is no result
// document is refused and leaves no row.
TEST(ResultsStore, SectionsNotRunAndDocumentsRefused) {
    const std::string path = (histtest::fresh_dir() / "results.db").string();
    std::unique_ptr<ResultsStore> store = open_store(path);
    ASSERT_TRUE(store);
    // The settings name the video section but its result is null, so the run is accepted with NULL
    // marks and no rows in run_tests.
    add(*store,
        R"({"format":"quobrix-result","version":1,"settings":{"sections":"video","multi_threaded":false,)"
        R"("long_test":true},"warnings":[],"cpu":null,"disk":null,"video":null,"log":[]})",
        5);
    // In order: no text, an array instead of an object, an unknown version, an unknown format, and
    // an object cut off before its closing brace.
    for (const char* bad : {"", "[1]", "{\"format\":\"quobrix-result\",\"version\":2}", "{\"format\":\"other\",\"version\":1}",
                            "{\"format\":\"quobrix-result\",\"version\":1"}) {
        StoreError e;
        EXPECT_FALSE(store->add_run(bad, "h", 6, nullptr, &e)) << bad;
        EXPECT_EQ(e.status, StoreStatus::Failed) << bad;
    }
    Connection c(path);
    // The single expected row is the accepted run, which shows that the five refused texts left
    // nothing behind.
    EXPECT_EQ(c.rows("SELECT sections, long_test, overall, integer_mark, fpu_mark, disk_mark, video_mark FROM runs"),
              (Rows{{"video", "1", "NULL", "NULL", "NULL", "NULL", "NULL"}}));
    EXPECT_EQ(c.rows("SELECT count(*) FROM run_tests"), (Rows{{"0"}}));
}

// "17", "@last", "@-1": the run a reference names; deleting a run takes
// its figures along and its id is not given again.
TEST(ResultsStore, ReferencesAndDeleting) {
    const std::string path = (histtest::fresh_dir() / "results.db").string();
    std::unique_ptr<ResultsStore> store = open_store(path);
    ASSERT_TRUE(store);
    const std::string doc = histtest::fixture_text("all_run.json");
    // The runs get ids 1, 2 and 3, with times 100, 101 and 102.
    for (int i = 0; i < 3; ++i) add(*store, doc, 100 + i);

    // "@-N" counts back from the newest run, so "@-0" equals "@last" and "@-3" goes past the
    // oldest of three. Forms such as "last", "@+1" and "-1" name no run.
    struct Case {
        const char* reference;
        std::optional<int64_t> id;
    } cases[] = {{"@last", 3}, {"@-1", 2}, {"@-2", 1}, {"@-3", std::nullopt}, {"2", 2}, {"9", std::nullopt},
                 {"@-0", 3}, {"last", std::nullopt}, {"@+1", std::nullopt}, {"-1", std::nullopt}, {"", std::nullopt}};
    for (const Case& c : cases) {
        StoreError e;
        EXPECT_EQ(store->resolve(c.reference, &e), c.id) << c.reference;
        // A reference that finds nothing is no error: the id is empty but the status stays Ok, so
        // callers can tell a missing run from a failing database.
        EXPECT_EQ(e.status, StoreStatus::Ok) << c.reference;
    }

    StoreError e;
    bool found = false;
    ASSERT_TRUE(store->delete_run(2, &found, &e)) << e.text;
    EXPECT_TRUE(found);
    // Runs 1 and 3 are left. The step back goes over the runs that exist, not over id numbers, so
    // one before 3 is 1.
    EXPECT_EQ(store->resolve("@-1", &e), 1);
    // Deleting a run that is already gone succeeds, and found alone tells the difference.
    ASSERT_TRUE(store->delete_run(2, &found, &e));
    EXPECT_FALSE(found);
    Connection c(path);
    EXPECT_EQ(c.rows("SELECT DISTINCT run_id FROM run_tests ORDER BY run_id"), (Rows{{"1"}, {"3"}}));
    // The new run gets 4, one past the highest id, and does not fill the gap that run 2 left.
    EXPECT_EQ(add(*store, doc, 200), 4);
    auto runs = store->runs(&e);
    ASSERT_TRUE(runs);
    std::vector<int64_t> ids;
    for (const history::StoredRun& r : *runs) ids.push_back(r.id);
    EXPECT_EQ(ids, (std::vector<int64_t>{4, 3, 1})) << "newest first";
}

// A version-1 file comes up to the current schema with its rows, the new
// column filled from the documents, and the same tables a new file has.
TEST(ResultsStore, MigratesAVersionOneDatabase) {
    const std::filesystem::path dir = histtest::fresh_dir();
    const std::string old = (dir / "old.db").string(), fresh = (dir / "fresh.db").string();
    {
        Connection c(old);
        std::string error;
        ASSERT_TRUE(c.exec(histtest::fixture_text("history_v1.sql"), &error)) << error;
    }
    std::unique_ptr<ResultsStore> store = open_store(old);
    ASSERT_TRUE(store);
    open_store(fresh);
    Connection c(old), f(fresh);
    EXPECT_EQ(c.rows("PRAGMA user_version"), (Rows{{std::to_string(history::kSchemaVersion)}}));
    EXPECT_EQ(c.rows("SELECT id, sections, disk_mark, overall, warnings FROM runs ORDER BY id"),
              (Rows{{"1", "disk", "146.25", "NULL", "1"}, {"2", "cpu", "NULL", "353402.5", "0"}, {"5", "disk", "150", "NULL", "0"}}));
    EXPECT_EQ(c.rows("SELECT run_id, name, score FROM run_tests ORDER BY run_id"),
              (Rows{{"1", "/", "146.25"}, {"2", "Linpack", "3734234.5"}, {"5", "/", "150"}}));
    for (const char* q : {"SELECT type, name FROM sqlite_master ORDER BY name", "PRAGMA table_info(runs)",
                          "PRAGMA table_info(run_tests)", "PRAGMA index_list(run_tests)"})
        EXPECT_EQ(c.rows(q), f.rows(q)) << q;
    // Every run has an identifier of its own, a version-4 UUID, and waits
    // to be sent to a shared store.
    const Rows ids = c.rows("SELECT count(DISTINCT run_uuid), sum(run_uuid GLOB '[0-9a-f][0-9a-f][0-9a-f][0-9a-f]"
                            "[0-9a-f][0-9a-f][0-9a-f][0-9a-f]-[0-9a-f][0-9a-f][0-9a-f][0-9a-f]-4[0-9a-f][0-9a-f]"
                            "[0-9a-f]-[89ab][0-9a-f][0-9a-f][0-9a-f]-*' AND length(run_uuid) = 36), sum(in_store)"
                            " FROM runs");
    EXPECT_EQ(ids, (Rows{{"3", "3", "0"}}));
    // The figures a run keeps can be followed over time by the new index.
    EXPECT_EQ(add(*store, histtest::fixture_text("all_run.json"), 1766259200), 6);
    EXPECT_EQ(c.rows("SELECT run_id FROM run_tests WHERE section = 'disk' AND name = '/' ORDER BY run_id"),
              (Rows{{"1"}, {"5"}, {"6"}}));
}

// A file of a schema version this program cannot bring up (newer, or
// below 0), or one that is no database, is refused with the reason and not
// touched.
TEST(ResultsStore, RefusesNewerSchemasAndForeignFiles) {
    const std::filesystem::path dir = histtest::fresh_dir();
    const std::string next = std::to_string(history::kSchemaVersion + 1);
    const std::string newer_text =
        "schema version " + next + " is newer than this program's " + std::to_string(history::kSchemaVersion);
    struct Case {
        const char* version;
        StoreStatus status;
        const char* text;
    } const versions[] = {
        {next.c_str(), StoreStatus::Newer, newer_text.c_str()},
        {"-1", StoreStatus::Failed, "schema version -1 is not one this program knows"},
        {"-2147483648", StoreStatus::Failed, "schema version -2147483648 is not one this program knows"},
    };
    StoreError e;
    for (const Case& v : versions) {
        const std::string path = (dir / (std::string("v") + v.version + ".db")).string();
        {
            Connection c(path);
            ASSERT_TRUE(c.exec(std::string("CREATE TABLE runs (id INTEGER PRIMARY KEY); PRAGMA user_version = ") +
                               v.version + ";"));
        }
        e = StoreError{};
        EXPECT_EQ(ResultsStore::open(path, 100, true, &e), nullptr) << v.version;
        EXPECT_EQ(e.status, v.status) << v.version;
        EXPECT_EQ(e.text, v.text);
        EXPECT_EQ(Connection(path).rows("PRAGMA user_version"), (Rows{{v.version}}));
    }

    const std::filesystem::path garbage = dir / "garbage.db";
    {
        std::ofstream out(garbage, std::ios::binary);
        out << std::string(8192, 'x');
    }
    e = StoreError{};
    EXPECT_EQ(ResultsStore::open(garbage.string(), 100, true, &e), nullptr);
    EXPECT_EQ(e.status, StoreStatus::Corrupt) << e.text;
    EXPECT_EQ(histtest::read_text(garbage), std::string(8192, 'x'));

    e = StoreError{};
    EXPECT_EQ(ResultsStore::open((dir / "missing.db").string(), 100, false, &e), nullptr);
    EXPECT_EQ(e.status, StoreStatus::Failed);
    EXPECT_FALSE(std::filesystem::exists(dir / "missing.db"));
}
