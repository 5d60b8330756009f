// SPDX-License-Identifier: GPL-3.0-or-later
// The report of the shared store's machines: "Machines side by side", the
// latest run of each host, and "Each machine over time", each host's marks
// over its newest runs.
#pragma once
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "history/shared_store.h"

// The most runs of one host that "Each machine over time" shows.
constexpr int kMachineRunsShown = 20;
// The most hosts whose runs "Each machine over time" charts: a chart of a
// host is some 200 KB of the page and takes its time to draw, so that a
// store of many hosts gives their tables alone.
constexpr size_t kMachinesCharted = 50;

// The page, UTF-8, of `machines` (each with its runs newest first, as the
// store gives them); `processor_part`, when not empty, is what chose them.
// Charts are drawn through the window layer: call on the user-interface
// thread.
std::string machines_report_html(const std::vector<history::MachineRuns>& machines,
                                 const std::string& processor_part);

// The machines of the store at `address` whose processor model holds
// `processor_part` (empty: all), each with its newest kMachineRunsShown
// runs; empty, with `*error` set, when the store cannot be read. Needs no
// user-interface thread.
std::optional<std::vector<history::MachineRuns>> read_store_machines(const std::string& address,
                                                                     const std::string& processor_part,
                                                                     std::string* error);

// Reads the machines of the store at `address` (those whose processor
// model holds `processor_part`; empty: all) and writes their page to
// `path` through the safe file replace. The error's text, or empty when
// the page was written.
std::string write_machines_report(const std::string& path, const std::string& address,
                                  const std::string& processor_part);
