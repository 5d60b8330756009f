// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/boxes_to_stderr.h"

#include "plat/msgbox.h"

namespace qbxtest {
// Installs a formatter that turns each message box into one line, writing every icon except Stop
// as "other".
void print_boxes_to_stderr() {
    plat::PrintMessageBoxesToStderr([](const plat::MessageBoxRequest& r) {
        return "box: " + r.text + " / " + r.caption + " / " + (r.icon == plat::Icon::Stop ? "stop" : "other");
    });
}
}  // namespace qbxtest
