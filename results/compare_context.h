// SPDX-License-Identifier: GPL-3.0-or-later
// What a comparison must say about its documents before their figures: the
// settings each run had and the machine it ran on, and a warning where two
// runs differ so that their figures are not measured alike.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

struct RunContext {
    // Settings; empty or nullopt where the document does not tell (a
    // result file tells only what its lines show).
    std::string sections;  // "all", "cpu", "disk", "video"
    std::optional<bool> multiThreaded, longTest;
    // The machine; empty or nullopt where the document does not tell.
    std::string processor, kernel;
    std::optional<int64_t> cores, memoryBytes;
    std::string startedAt;  // RFC 3339, UTC; empty when not recorded
};

RunContext run_context(const nlohmann::json& doc);

// "cpu, multi-threaded, short test"; "?" for what is not known.
std::string settings_text(const RunContext& c);
// "AMD EPYC, 15 cores, 23.5 GiB, Linux 6.1.0"; "machine not recorded"
// when the document holds none of it.
std::string machine_text(const RunContext& c);

// One sentence per way in which a run differs from run 1 (runs counted
// from 1): "run 2 is multi-threaded, run 1 single-threaded: the CPU
// figures are not comparable". What a document does not tell gives none.
std::vector<std::string> comparison_warnings(const std::vector<RunContext>& runs);
