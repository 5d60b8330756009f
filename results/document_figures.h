// SPDX-License-Identifier: GPL-3.0-or-later
// The figures of a JSON result document have the type the format gives
// them: a number, or null where there is none. A figure of another type
// (a rate given as text) is a damaged document, not a missing figure.
#pragma once
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

// The first figure that is neither a number nor null, as its JSON path and
// what it is instead ("$.cpu.tests[3].rate is a string, not a number");
// nullopt when every figure present is a number or null. A figure or a
// section that is left out is no fault: it shows as missing.
std::optional<std::string> misplaced_figure(const nlohmann::json& doc);
