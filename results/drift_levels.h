// SPDX-License-Identifier: GPL-3.0-or-later
// Each run's drift probe level beside --compare and --repeat, so that two
// runs measured while the machine ran at different speeds can be told from
// a change of the program or the machine.
#pragma once
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

// The document's probe level (cpu.probe.level); none for a document
// without probe readings (a result file, an older document).
std::optional<double> drift_level_of(const nlohmann::json& doc);
// The document's change of speed within its run, in per cent.
std::optional<double> drift_change_of(const nlohmann::json& doc);

// "Drift probe level (million probe steps per second) and its change within
// each run:" and one line per document, "  [1]  812.3  (change 2.1 %)";
// "" when no document has probe readings.
std::string drift_levels_text(const std::vector<nlohmann::json>& docs);
