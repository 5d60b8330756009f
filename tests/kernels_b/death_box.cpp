/*
 * Sets a message box handler that writes text and caption to stderr, flushes, and returns the
 * box's default answer.
 */
#include "death_box.h"

#include <cstdio>

#include "plat/msgbox.h"

namespace kbtest {
void print_boxes_to_stderr() {
    plat::SetMessageBoxHandler([](const plat::MessageBoxRequest& r) {
        std::fprintf(stderr, "box: %s / %s\n", r.text.c_str(), r.caption.c_str());
        std::fflush(stderr);
        return plat::DefaultAnswer(r);
    });
}
}  // namespace kbtest
