// SPDX-License-Identifier: GPL-3.0-or-later
// The process environment, which child programs inherit.
#pragma once
#include <string>

namespace plat {

// The value of `name`, or an empty string when it is unset.
std::string GetEnv(const std::string& name);
// Sets `name` for this program and the programs it starts from now on.
bool SetEnv(const std::string& name, const std::string& value);
bool UnsetEnv(const std::string& name);

// The machine's host name (empty when it has none).
std::string HostName();

// True when the program's standard error goes to a terminal.
bool StandardErrorIsTerminal();
// The width in columns of the terminal standard error goes to, asked anew
// each time (the window may have been resized); 0 when it is no terminal.
int StandardErrorColumns();

}  // namespace plat
