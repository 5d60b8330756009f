// SPDX-License-Identifier: GPL-3.0-or-later
// Handing a file to the desktop: its opener (xdg-open) shows it with the
// program the user chose for its kind, a browser for an HTML page.
#pragma once
#include <string>

namespace plat {

// Starts the opener on the local file `path` and returns at once (the
// opener is reaped when it ends). False, with the last error set, when it
// cannot be started (no xdg-open on the PATH, for one).
bool OpenInDesktop(const std::string& path);

}  // namespace plat
