// SPDX-License-Identifier: GPL-3.0-or-later
// Saving a whole file safely: the new content goes into a new file beside
// the target, and only a complete, synced copy replaces it.
#pragma once
#include <cstddef>
#include <cstdio>
#include <string>

namespace plat {

enum class SaveTarget {
    Absent,       // nothing by that name yet, in an existing directory
    Regular,      // an existing regular file (it would be replaced)
    NotRegular,   // a directory, device, FIFO, socket or symlink: never written
    NoDirectory,  // the directory it would go into does not exist
};
// What `path` is as a place to save to. Looks only: nothing is opened by
// that name (opening a FIFO for writing would wait for a reader).
SaveTarget ExamineSaveTarget(const std::string& path);

// True when a new file can be made in the directory `path` would go into
// (tried for real: a file made and removed again); last error set if not.
bool CanCreateBeside(const std::string& path);

// Writes `size` bytes into a new file in the target's directory, flushes
// and syncs it, and renames it over `path`, keeping an existing target's
// mode. On any failure the new file is removed, `path` is left exactly as
// it was and the last error is set; a target that is not a regular file is
// refused (last error EISDIR or EINVAL). With `keep` the saved file stays
// open for reading there.
bool ReplaceFile(const std::string& path, const char* bytes, size_t size, std::FILE** keep);

// Opens an existing regular file for reading (and writing, when `write`
// and the file allows it; otherwise for reading only). Anything else (a
// FIFO, a device, a directory) is refused without waiting on it: the open
// never blocks, and the type is checked on the open descriptor itself.
// nullptr with the last error set on failure.
std::FILE* OpenRegularFile(const std::string& path, bool write);

}  // namespace plat
