// SPDX-License-Identifier: GPL-3.0-or-later
// A fresh directory per test, fixture files, and a plain SQLite connection
// that looks at the database beside the store (or holds its lock).
#pragma once
#include <sqlite3.h>

#include <filesystem>
#include <string>
#include <vector>

namespace histtest {

// An empty directory of the test's own under the test program's directory.
std::filesystem::path fresh_dir();
std::string read_text(const std::filesystem::path& p);
std::string fixture_text(const char* name);  // a file of tests/history/data

// A figure as rows() shows a REAL: every digit a double holds.
std::string real_text(double v);

// A connection of its own, closed at the end.
class Connection {
public:
    explicit Connection(const std::string& path);
    ~Connection();
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;
    // Runs `sql`; false (with SQLite's message in `*error`) on failure.
    bool exec(const std::string& sql, std::string* error = nullptr);
    // Every row of a query, each value as text ("NULL" for null, a REAL as real_text).
    std::vector<std::vector<std::string>> rows(const std::string& sql);
    sqlite3* db = nullptr;
};

}  // namespace histtest
