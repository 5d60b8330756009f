#include "history/run_reference.h"

namespace history {

bool is_run_reference(const std::string& text) {
    auto digits = [](const std::string& s) { return !s.empty() && s.find_first_not_of("0123456789") == std::string::npos; };
    return digits(text) || text == "@last" || (text.rfind("@-", 0) == 0 && digits(text.substr(2)));
}

}  // namespace history
