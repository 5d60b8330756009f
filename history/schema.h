// The database's tables, version by version: each step takes a database
// of one version to the next, so a file of any older version is brought up
// to date and keeps its rows.
#pragma once

namespace history {

// kMigrations[v] takes a database of version v to version v + 1; version
// 0 is a new, empty file. Their number is kSchemaVersion.
extern const char* const kMigrations[];

}  // namespace history
