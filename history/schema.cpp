#include "history/schema.h"

#include "history/results_store.h"

namespace history {

const char* const kMigrations[] = {
    // Version 1: the runs and their per-test figures.
    "CREATE TABLE runs ("
    " id INTEGER PRIMARY KEY AUTOINCREMENT,"
    " finished_at INTEGER NOT NULL,"
    " host TEXT NOT NULL,"
    " sections TEXT NOT NULL,"
    " multi_threaded INTEGER NOT NULL,"
    " long_test INTEGER NOT NULL,"
    " overall REAL, integer_mark REAL, fpu_mark REAL, disk_mark REAL, video_mark REAL,"
    " document TEXT NOT NULL);"
    "CREATE TABLE run_tests ("
    " run_id INTEGER NOT NULL REFERENCES runs(id) ON DELETE CASCADE,"
    " section TEXT NOT NULL,"
    " position INTEGER NOT NULL,"
    " name TEXT NOT NULL,"
    " rate REAL, score REAL,"
    " PRIMARY KEY (run_id, section, position));",
    // Version 2: the count of each run's warnings, filled for the runs
    // already there from their documents, and one test followed over time
    // without reading every run's figures.
    "ALTER TABLE runs ADD COLUMN warnings INTEGER NOT NULL DEFAULT 0;"
    "UPDATE runs SET warnings = coalesce(json_array_length(document, '$.warnings'), 0)"
    " WHERE json_valid(document);"
    "CREATE INDEX run_tests_by_test ON run_tests (section, name, run_id);",
};

static_assert(sizeof kMigrations / sizeof kMigrations[0] == kSchemaVersion, "one step per version");

}  // namespace history
