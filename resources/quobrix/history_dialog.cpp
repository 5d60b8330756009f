// SPDX-License-Identifier: GPL-3.0-or-later
#include "resources/quobrix/dialogs.h"

namespace {
using plat::ControlKind;

// The list's columns are those of quobrix --history.
const plat::DialogItem kHistoryItems[] = {
    {ControlKind::ListView, IDC_HIST_LIST, "ID\tDate\tSettings\tOverall\tInteger\tFPU\tDisk\tVideo\tWarnings", 7, 7, 426,
     178, 0},
    {ControlKind::DefPushButton, IDC_HIST_OPEN, "&Open", 7, 192, 56, 14, 0},
    {ControlKind::PushButton, IDC_HIST_COMPARE, "&Compare", 69, 192, 56, 14, 0},
    {ControlKind::PushButton, IDC_HIST_DELETE, "&Delete...", 131, 192, 56, 14, 0},
    {ControlKind::PushButton, IDC_HIST_MACHINES, "Store's &Machines", 193, 192, 70, 14, 0},
    {ControlKind::Label, -1, "One opens; two compare.", 269, 195, 104, 8, 0},
    {ControlKind::PushButton, IDC_CANCEL, "Close", 377, 192, 56, 14, 0},
};

// The table's multi-line edit is read-only and kCtlNoWrap keeps each of its lines whole. Close
// carries IDC_CANCEL and is the default button too.
const plat::DialogItem kCompareItems[] = {
    {ControlKind::MultiLineEdit, IDC_CMP_TABLE, "", 7, 7, 466, 222, plat::kCtlVScroll | plat::kCtlReadOnly | plat::kCtlNoWrap},
    {ControlKind::PushButton, IDC_CMP_REPORT, "Open &Report", 7, 236, 70, 14, 0},
    {ControlKind::DefPushButton, IDC_CANCEL, "Close", 413, 236, 60, 14, 0},
};
}  // namespace

// The row count comes from sizeof, so a new row needs no second edit. The list (7 + 426) and Close
// (377 + 56) both end at 433, which leaves a margin of 7 in the width of 440.
const plat::DialogResource kHistoryDialog = {
    "HISTORYDLG", "History", "MS Sans Serif", 8, 440, 213, kHistoryItems, sizeof kHistoryItems / sizeof kHistoryItems[0],
};

// It names a face of its own, "Cour". The buttons end at 236 + 14 = 250, 7 above the height of
// 257.
const plat::DialogResource kCompareDialog = {
    "COMPAREDLG", "Compare Runs", "Cour", 8, 480, 257, kCompareItems, sizeof kCompareItems / sizeof kCompareItems[0],
};
