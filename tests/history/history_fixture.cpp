// SPDX-License-Identifier: GPL-3.0-or-later
#include "history_fixture.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace histtest {

// Call it only while a test runs, since the path is made from the current test's suite and name,
// as in history/Listing.ChosenRuns. A second call in the same test wipes what the first one's
// directory held. QBX_TEST_DIR must be set.
std::filesystem::path fresh_dir() {
    const testing::TestInfo* t = testing::UnitTest::GetInstance()->current_test_info();
    std::filesystem::path dir = std::filesystem::path(std::getenv("QBX_TEST_DIR")) / "history" /
                                (std::string(t->test_suite_name()) + "." + t->name());
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    return dir;
}

// A file that cannot be opened gives an empty string, not an error.
std::string read_text(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

std::string fixture_text(const char* name) { return read_text(std::filesystem::path(HISTORY_TEST_DATA) / name); }

std::string real_text(double v) {
    char buf[40];
    // 17 significant digits identify any double; the longest such text has 24 characters.
    std::snprintf(buf, sizeof buf, "%.17g", v);
    return buf;
}

Connection::Connection(const std::string& path) {
    EXPECT_EQ(sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr), SQLITE_OK);
    sqlite3_busy_timeout(db, 10000);
}

Connection::~Connection() { sqlite3_close(db); }

bool Connection::exec(const std::string& sql, std::string* error) {
    char* message = nullptr;
    const int rc = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &message);
    // SQLite may give no message, so the code's general text stands in.
    if (rc != SQLITE_OK && error != nullptr) *error = message != nullptr ? message : sqlite3_errstr(rc);
    sqlite3_free(message);
    return rc == SQLITE_OK;
}

std::vector<std::vector<std::string>> Connection::rows(const std::string& sql) {
    std::vector<std::vector<std::string>> out;
    sqlite3_stmt* stmt = nullptr;
    // A statement that fails to compile leaves stmt null: the test fails, and the result is empty.
    EXPECT_EQ(sqlite3_prepare_v2(db, sql.c_str(), -1, &stmt, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
    while (stmt != nullptr && sqlite3_step(stmt) == SQLITE_ROW) {
        std::vector<std::string> row;
        for (int c = 0; c < sqlite3_column_count(stmt); ++c) {
            // Taken before the text branch because SQLite's own conversion would drop digits.
            if (sqlite3_column_type(stmt, c) == SQLITE_FLOAT) {
                row.push_back(real_text(sqlite3_column_double(stmt, c)));
                continue;
            }
            const unsigned char* t = sqlite3_column_text(stmt, c);
            row.push_back(t != nullptr ? reinterpret_cast<const char*>(t) : "NULL");
        }
        out.push_back(row);
    }
    // Must come before the connection closes, as sqlite3_close refuses while a statement is open.
    sqlite3_finalize(stmt);
    return out;
}

}  // namespace histtest
