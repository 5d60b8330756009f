// SPDX-License-Identifier: GPL-3.0-or-later
// The private runtime directory as an open descriptor, and socket addresses
// of names inside it that fit a socket address however long its path is.
#pragma once
#include <sys/socket.h>
#include <sys/un.h>

#include <string>

namespace plat::posix {

// Opens the user's private runtime directory (see RuntimeDir in
// plat/instance.h) and checks the open directory itself: a real directory,
// owned by the user, mode 0700. -1 and the last error on failure; `*path`
// (may be nullptr) receives its path.
int OpenRuntimeDir(std::string* path);

// The address that reaches `name` inside the directory open as `dirfd`:
// /proc/self/fd/N/name, which is short whatever the directory's path and
// names the very directory that was checked. False (ENAMETOOLONG) when even
// that does not fit, `reserve` bytes kept free for a longer sibling name.
bool AddressInDir(int dirfd, const std::string& name, sockaddr_un* addr, size_t reserve = 0);

}  // namespace plat::posix
