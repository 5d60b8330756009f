/*
 * Sets a message box handler that prints each box as one stderr line, with any icon but Stop as
 * "other", and returns its default answer.
 */
#include "box_to_stderr.h"

#include <cstdio>

#include "plat/msgbox.h"

namespace katest {
void print_boxes_to_stderr() {
    plat::SetMessageBoxHandler([](const plat::MessageBoxRequest& r) {
        const char* icon = r.icon == plat::Icon::Stop ? "stop" : "other";
        std::fprintf(stderr, "box: %s / %s / %s\n", r.text.c_str(), r.caption.c_str(), icon);
        std::fflush(stderr);
        return plat::DefaultAnswer(r);
    });
}
}  // namespace katest
