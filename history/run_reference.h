// How a run of the history is named on the command line: by its id ("17"),
// "@last", or "@-1", "@-2" ... for the runs before the last.
#pragma once
#include <string>

namespace history {

// True when `text` has the form of a run reference, which a file name of
// that form would otherwise be taken for.
bool is_run_reference(const std::string& text);

}  // namespace history
