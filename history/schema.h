// SPDX-License-Identifier: GPL-3.0-or-later
// The tables, version by version, for both homes of the runs: the local
// history (SQLite) and a shared store (PostgreSQL). Each step takes a
// database of one version to the next, so a file or store of any older
// version is brought up to date and keeps its rows; both count versions
// alike, so that a version names the same tables in either.
#pragma once

// A random (version 4) UUID made by SQLite, from its own random source,
// which the system seeds: an SQL expression.
#define SQLITE_NEW_UUID                                                                                \
    "lower(hex(randomblob(4)) || '-' || hex(randomblob(2)) || '-4' || substr(hex(randomblob(2)), 2) || " \
    "'-' || substr('89ab', 1 + abs(random() % 4), 1) || substr(hex(randomblob(2)), 2) || '-' || "       \
    "hex(randomblob(6)))"

namespace history {

struct Migration {
    const char* sqlite;    // the step in the local history
    const char* postgres;  // the same step in a shared store
};

// kMigrations[v] takes a database of version v to version v + 1; version
// 0 is a new, empty one. Their number is kSchemaVersion.
extern const Migration kMigrations[];

}  // namespace history
