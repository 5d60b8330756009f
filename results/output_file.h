// SPDX-License-Identifier: GPL-3.0-or-later
// Where a document goes: a file, replaced safely, or standard output,
// which the path "-" names (so that `--json - | jq .cpu` works).
#pragma once
#include <string>

// True for "-", the name of standard output.
bool is_standard_output(const std::string& path);
// Writes `text` whole to standard output for "-", or through the safe file
// replace (the old file stays as it was when writing fails). False with
// the layer's last error set.
bool write_output_file(const std::string& path, const std::string& text);
