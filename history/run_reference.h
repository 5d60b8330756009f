// SPDX-License-Identifier: GPL-3.0-or-later
// How a run of the history is named on the command line: by its id ("17"),
// "@last", or "@-1", "@-2" ... for the runs before the last; a run of a
// shared store by its host and such a reference.
#pragma once
#include <string>

namespace history {

// True when `text` has the form of a run reference, which a file name of
// that form would otherwise be taken for.
bool is_run_reference(const std::string& text);
// True for a run of a shared store: HOST:REF, a host name (letters,
// digits, '.', '-', '_') and a run reference ("db1:@last", "lab-7:42").
bool is_store_reference(const std::string& text);

}  // namespace history
