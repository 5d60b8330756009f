// SPDX-License-Identifier: GPL-3.0-or-later
#include "resources/quobrix/dialogs.h"

namespace {
using plat::ControlKind;

// Labels have no size of their own: each reaches to the field at its right.
const plat::DialogItem kItems[] = {
    {ControlKind::Label, -1, "From:", 5, 9, 27, 8, 0},
    {ControlKind::Edit, IDC_MAIL_FROM, "", 33, 7, 152, 12, 0},
    {ControlKind::Label, -1, "To:", 5, 29, 27, 8, 0},
    {ControlKind::Edit, IDC_MAIL_TO, "", 33, 27, 152, 12, 0},
    {ControlKind::Label, -1, "Cc:", 5, 49, 27, 8, 0},
    {ControlKind::Edit, IDC_MAIL_CC, "", 33, 47, 152, 12, 0},
    {ControlKind::Label, -1, "Subject:", 5, 69, 27, 8, 0},
    {ControlKind::Edit, IDC_MAIL_SUBJECT, "", 33, 67, 152, 12, 0},
    {ControlKind::Label, -1, "Password:", 5, 89, 34, 8, 0},
    {ControlKind::Edit, IDC_MAIL_PASSWORD, "", 40, 87, 145, 12, plat::kCtlPassword},
    {ControlKind::Label, IDC_MAIL_PASSWORD_NOTE, "", 5, 102, 244, 8, 0},
    {ControlKind::MultiLineEdit, IDC_MAIL_TEXT, "", 5, 113, 244, 105, plat::kCtlVScroll},
    {ControlKind::PushButton, IDC_OK, "OK", 199, 5, 50, 14, 0},
    {ControlKind::PushButton, IDC_CANCEL, "Cancel", 199, 24, 50, 14, 0},
    {ControlKind::PushButton, IDC_HELP, "Help", 199, 43, 50, 14, 0},
};
}  // namespace

// The text field (5 + 244) and the buttons (199 + 50) both end at 249, 5 short of the width of
// 254; the text field ends at 113 + 105 = 218, 5 short of the height of 223. A row moved or
// widened needs these sizes changed with it. No row is a DefPushButton: OK is a plain button here.
const plat::DialogResource kMailDialog = {
    "MAILDLG", "Mail File", "MS Sans Serif", 8, 254, 223, kItems, sizeof kItems / sizeof kItems[0],
};
