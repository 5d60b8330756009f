// SPDX-License-Identifier: GPL-3.0-or-later
// Private access to where a named pipe's socket lies, for the testing
// library's connections from another user.
#pragma once
#include <sys/un.h>

#include <string>

namespace plat::posix {

// The runtime directory, open, and the socket address of pipe `name` in it;
// -1 on failure. The caller closes the descriptor.
int OpenPipeAddress(const std::string& name, sockaddr_un* addr);

}  // namespace plat::posix
