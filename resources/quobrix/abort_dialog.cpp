// SPDX-License-Identifier: GPL-3.0-or-later
#include "resources/quobrix/dialogs.h"

namespace {
using plat::ControlKind;

// The labels span the full width of 140. The button starts at 54 and is 32 wide, which leaves 54
// on its right and centres it.
const plat::DialogItem kItems[] = {
    {ControlKind::Label, -1, "Sending File ...", 0, 8, 140, 8, plat::kCtlCenter},
    {ControlKind::Label, IDC_ABORT_DOCUMENT, "", 0, 18, 140, 8, plat::kCtlCenter},
    {ControlKind::Label, -1, "Spooling Printer ...", 0, 28, 140, 8, plat::kCtlCenter},
    {ControlKind::PushButton, IDC_CANCEL, "Cancel", 54, 44, 32, 14, 0},
};
}  // namespace

// The item count follows the array.
const plat::DialogResource kAbortDialog = {
    "ABORTDLG", "Print File", "MS Sans Serif", 8, 140, 64, kItems, sizeof kItems / sizeof kItems[0],
};
