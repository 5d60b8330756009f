// SPDX-License-Identifier: GPL-3.0-or-later
// Between the thread and the request units of the POSIX back end.
#pragma once
#include <cstddef>
#include <cstdint>

namespace plat::detail {

// A number that names the calling thread for the request queue (never 0).
uint64_t CurrentThreadToken();

// Called by the user-interface thread when it starts to wait for the end of
// the threads named by `tokens`. A request of one of them that this wait is
// nested in (a handler that ends the thread that asked for it and waits for
// that end) can no longer be waited for by its asker: the two would wait
// for each other, so the asker is let go.
void UiAwaitsThreads(const uint64_t* tokens, size_t count);

}  // namespace plat::detail
