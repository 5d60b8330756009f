// SPDX-License-Identifier: GPL-3.0-or-later
// A run of the history shown as a document: its log in the results view,
// read-only like an opened result file, its warnings in the strip.
#pragma once
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

// The log lines of a result document; false when it holds none.
bool document_log_lines(const nlohmann::json& doc, std::vector<std::string>* lines);

// Shows the log of `doc` under the caption `label`, as Open shows a file:
// unsaved results are offered for saving first (Yes saves and shows
// nothing). Save greyed, Save as, Print, Mail and Close enabled. False
// when nothing was shown.
bool show_stored_run(const std::string& label, const nlohmann::json& doc);
