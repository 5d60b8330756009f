// SPDX-License-Identifier: GPL-3.0-or-later
// The named pipe between the benchmark and its video program: a Unix-domain
// stream socket named after the pipe, in the user's private runtime
// directory, one client at a time, the peer's user checked on both ends.
// Failures set the last error; the cases the programs test for carry the
// pipe error numbers of error.h (busy, no data, broken pipe).
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

namespace plat {

struct Pipe;     // either end; released with ClosePipe
struct Process;  // see process.h

// The socket file that stands for `name`: its last component (after the
// last backslash or slash, made file-safe) in RuntimeDir(), which may lie at
// any depth. Empty on failure (ENAMETOOLONG for a component too long).
std::string PipePath(const std::string& name);

// ---- server end ------------------------------------------------------------

// Serves `name` with a single instance. nullptr on failure; kErrPipeBusy
// when another server already serves the name. A socket file left by a
// server that crashed is replaced.
Pipe* CreatePipeServer(const std::string& name);

// Waits for a client, or takes the one that connected before the call.
// Clients of another user, and with `watch` every process but that one,
// are refused (their connection is closed) and the wait goes on, the name
// served all the while. False on time-out (ETIMEDOUT), and when `watch` (may be
// nullptr) ends before a client came (kErrBrokenPipe). On the user-interface
// thread the wait serves queued requests.
bool ConnectPipe(Pipe* server, Process* watch, uint32_t timeoutMs);

// Waits (at most `timeoutMs`) until the client has read what was written.
bool FlushPipe(Pipe* server, uint32_t timeoutMs);
// Drops the client; the server can then connect the next one.
bool DisconnectPipe(Pipe* server);

// ---- client end ------------------------------------------------------------

// Waits at most `timeoutMs` for a server of `name`; true when one listens.
bool WaitPipe(const std::string& name, uint32_t timeoutMs);
// Connects to the server of `name`. nullptr on failure: kErrPipeBusy while
// the server has its client (or its queue is full), ENOENT when nobody
// serves the name, EACCES for a server of another user.
Pipe* OpenPipe(const std::string& name);

// ---- both ends -------------------------------------------------------------

// Reads up to `n` bytes into `buf`; *got (may be nullptr) receives the count.
// Returns once `n` bytes have come, or with fewer when the other end closed
// after sending them. With nothing read: false with kErrNoData when
// `timeoutMs` passed (try again), kErrBrokenPipe when the other end closed or
// `watch` (may be nullptr) ended. Once some bytes have come, the rest is
// waited for at most `timeoutMs` more (and at least a short grace period).
// On the user-interface thread the wait serves queued requests.
bool ReadPipe(Pipe* p, void* buf, size_t n, size_t* got, Process* watch, uint32_t timeoutMs);
// Writes all `n` bytes. False with kErrBrokenPipe when the other end has
// gone, EBADF for no pipe.
bool WritePipe(Pipe* p, const void* buf, size_t n, size_t* written);
// Closes the end; a server also removes its socket file.
void ClosePipe(Pipe* p);


}  // namespace plat
