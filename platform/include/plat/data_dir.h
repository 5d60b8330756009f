// SPDX-License-Identifier: GPL-3.0-or-later
// The user's private data directory, and the files the program keeps there.
#pragma once
#include <string>

namespace plat {

// The program's directory under the user's data directory:
// $XDG_DATA_HOME/<name> when that variable holds an absolute path, else
// ~/.local/share/<name>. Missing parents are made (new ones mode 0700); the
// directory itself must be a real directory of the user's (no symlink) and
// is left or made mode 0700. Empty, with the last error set, when it cannot
// be had.
std::string PrivateDataDir(const std::string& name);

// Makes `path` an existing, private regular file of the user's: created
// empty with mode 0600 when missing, an existing one narrowed to 0600.
// Refuses a symlink or anything that is not a regular file (last error
// ELOOP or EINVAL); false with the last error set on any failure.
bool MakePrivateFile(const std::string& path);

// Gives the file `from` the name `to` (replacing a file there) within one
// file system; false with the last error set.
bool RenameFile(const std::string& from, const std::string& to);

}  // namespace plat
