// SPDX-License-Identifier: GPL-3.0-or-later
// The history of runs from the program's side: where it lives, recording
// finished runs, and the documents and names of the runs it holds.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

struct ResultRecord;

// The database's path in the user's data directory (made private on the
// way); empty, with the last error set, when there is none to be had.
std::string history_database_path();

// When the run `r` ended (seconds since 1970, UTC) and on which host, as
// the history records it.
int64_t run_finished_at(const ResultRecord& r);
std::string run_host(const ResultRecord& r);

// Records the run `r` (its result document, as --json writes it); the
// warning to give, or empty when it was recorded.
std::string record_run_in_history(const ResultRecord& r);
// Records each run of `runs` that finished (batch mode: one, or those of
// --repeat); the warnings to give, each once.
std::vector<std::string> record_finished_runs(const std::vector<ResultRecord>& runs);

// The stored document of the run `reference` names ("17", "@last",
// "@-1"); empty, with `*error` set, when the history holds no such run or
// cannot be read.
std::optional<std::string> history_document(const std::string& reference, std::string* error);

// How a source of result documents is named in tables and reports: a
// file by its path, a run of the history by its reference, id and time
// ("@last: run 5 of 2026-12-21 05:01").
std::string result_source_label(const std::string& source);
// When the run a reference names was recorded (seconds since 1970, UTC);
// empty for a file, or a reference that names no run.
std::optional<int64_t> history_run_time(const std::string& source);
