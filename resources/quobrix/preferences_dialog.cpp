// SPDX-License-Identifier: GPL-3.0-or-later
#include "resources/quobrix/dialogs.h"

namespace {
using plat::ControlKind;

// Labels have no size of their own: each reaches to the control at its right.
const plat::DialogItem kItems[] = {
    {ControlKind::Label, -1, "SMTP Server:", 12, 27, 58, 8, 0},
    {ControlKind::Edit, IDC_PREF_SERVER, "", 71, 25, 167, 11, 0},
    {ControlKind::Label, -1, "E-mail Address:", 12, 46, 58, 8, 0},
    {ControlKind::Edit, IDC_PREF_SENDER, "", 71, 44, 167, 11, 0},
    {ControlKind::Label, -1, "Multi - Thread Test On:", 12, 67, 89, 8, 0},
    {ControlKind::AutoRadioButton, IDC_PREF_MULTI_YES, "Yes", 148, 66, 30, 12, plat::kCtlGroup},
    {ControlKind::AutoRadioButton, IDC_PREF_MULTI_NO, "No", 102, 66, 30, 12, 0},
    {ControlKind::Label, -1, "Long Test on:  ", 12, 85, 89, 8, 0},
    {ControlKind::AutoRadioButton, IDC_PREF_LONG_YES, "Yes", 148, 82, 30, 12, plat::kCtlGroup},
    {ControlKind::AutoRadioButton, IDC_PREF_LONG_NO, "No", 102, 82, 30, 12, 0},
    {ControlKind::Label, -1, "Mail security:", 12, 101, 58, 8, 0},
    {ControlKind::AutoRadioButton, IDC_PREF_SECURITY_NONE, "None", 71, 99, 40, 12, plat::kCtlGroup},
    {ControlKind::AutoRadioButton, IDC_PREF_SECURITY_STARTTLS, "STARTTLS", 115, 99, 55, 12, 0},
    {ControlKind::AutoRadioButton, IDC_PREF_SECURITY_TLS, "TLS", 174, 99, 40, 12, 0},
    {ControlKind::Label, -1, "User name:", 12, 119, 58, 8, 0},
    {ControlKind::Edit, IDC_PREF_USER, "", 71, 117, 167, 11, 0},
    {ControlKind::Label, -1, "Password:", 12, 135, 58, 8, 0},
    {ControlKind::Edit, IDC_PREF_PASSWORD, "", 71, 133, 167, 11, plat::kCtlPassword},
    {ControlKind::Label, IDC_PREF_PASSWORD_NOTE, "", 12, 149, 226, 16, 0},
    {ControlKind::Label, -1, "Results store:", 12, 170, 58, 8, 0},
    {ControlKind::Edit, IDC_PREF_STORE, "", 71, 168, 167, 11, 0},
    {ControlKind::DefPushButton, IDC_OK, "OK", 11, 188, 50, 14, 0},
    {ControlKind::PushButton, IDC_CANCEL, "Cancel", 84, 188, 50, 14, 0},
    {ControlKind::PushButton, IDC_HELP, "Help", 157, 188, 50, 14, 0},
};
}  // namespace

// In each set of radio buttons the first row carries kCtlGroup, and the set runs on to the next
// row that has it, so the order of the rows decides which buttons exclude each other. Yes comes
// first in its set though it stands to the right of No (148 against 102); sorting the rows by
// position would put No outside its set. The password note is 16 high where other labels are 8,
// and ends at 149 + 16 = 165, just above the store's field at 168. The fields end at 71 + 167 =
// 238, 12 short of the width of 250.
const plat::DialogResource kPreferencesDialog = {
    "PREFERENCES", "Preferences", "MS Sans Serif", 8, 250, 210, kItems, sizeof kItems / sizeof kItems[0],
};
