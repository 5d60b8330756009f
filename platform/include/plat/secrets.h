// SPDX-License-Identifier: GPL-3.0-or-later
// Secrets (the mail server's password): wiping their buffers, reading one
// from a private file or the environment, and the desktop's secret store
// (the Secret Service, through libsecret). A secret never passes through a
// std::string here: every copy lives in a caller's fixed buffer it wipes.
#pragma once
#include <cstddef>
#include <string>

namespace plat {

// Overwrites `n` bytes at `p` with zeros, in a way the compiler keeps.
void WipeSecret(void* p, size_t n);

// Reads a secret from the file at `path` into `out` of `size` bytes
// (NUL-terminated; one line end at its end is dropped). The file must be a
// regular file (not followed through a symbolic link), owned by this user,
// with no permission for group or others (mode 0600 or stricter), and the
// secret must fit and hold no NUL. false with the reason in *why otherwise.
bool ReadSecretFile(const std::string& path, char* out, size_t size, size_t* length, std::string* why);
// The environment variable `name` as a secret, likewise; false when it is
// unset, empty or does not fit (*why says which).
bool ReadSecretEnv(const char* name, char* out, size_t size, size_t* length, std::string* why);

// True when this session has a Secret Service on its bus (a desktop's key
// ring). Asks the bus with a bound of a few seconds; no bus: false.
bool SecretStoreRunning();
// Stores `secret` under the attributes (server, user), replacing what was
// stored for them. false when no store is running or it refused.
bool StoreSecret(const char* server, const char* user, const char* secret);
// Finds the secret stored for (server, user) into `out` (NUL-terminated).
// true when one was found and fit; false when none or no store.
bool LookupSecret(const char* server, const char* user, char* out, size_t size, size_t* length);

}  // namespace plat
