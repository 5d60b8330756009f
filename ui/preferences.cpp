/*
 * Runs the preferences dialog on the program's shared settings. The two text fields are gathered
 * in buffers of their own and reach SMTPHost and Sender only on OK, while the two yes/no switches
 * set their globals as soon as a button is chosen. OK must copy the texts before it calls
 * CreateRegEntry, which takes no arguments and so depends on the globals.
 */
#include "ui/preferences.h"

#include <cstring>
#include <string>

#include "common/settings.h"
#include "mail/settings_store.h"
#include "resources/quobrix/dialogs.h"
#include "ui/frame.h"
#include "ui/help.h"

plat::Dialog* hPref = nullptr;
char theserver[100] = "";
char theusername[100] = "";

namespace {

void copy_field(plat::Dialog* hWnd, int id, char (&value)[100]) {
    // The copy below takes the terminator along and has no check of its own, so it relies on this
    // limit to keep the text within 99 bytes.
    std::string text = plat::GetDlgItemText(hWnd, id, sizeof value);
    std::memcpy(value, text.c_str(), text.size() + 1);
}

// Sets both buttons of a pair and the flag in one step, so that the display and the setting agree.
void choose(plat::Dialog* hWnd, int on, int off, int* flag, int value) {
    plat::CheckDlgButton(hWnd, on, true);
    plat::CheckDlgButton(hWnd, off, false);
    *flag = value;
}

// Copies the whole 100 byte source, terminator included, which fits the 256 byte target; the bytes
// after it keep their old content.
void copy_setting(char (&dst)[256], const char (&src)[100]) { std::memcpy(dst, src, sizeof src); }

void init_dialog(plat::Dialog* hWnd) {
    // Reads the stored settings first, so that the fields and buttons below show them.
    GetRegEntry();
    plat::SetDlgItemText(hWnd, IDC_PREF_SERVER, SMTPHost);
    plat::SetDlgItemText(hWnd, IDC_PREF_SENDER, Sender);
    // A value other than 1 counts as No and is set to 0 here, so the flag is 0 or 1 from now on.
    if (valueyesno == 1) choose(hWnd, IDC_PREF_MULTI_YES, IDC_PREF_MULTI_NO, &valueyesno, 1);
    else choose(hWnd, IDC_PREF_MULTI_NO, IDC_PREF_MULTI_YES, &valueyesno, 0);
    if (valuelongtest == 1) choose(hWnd, IDC_PREF_LONG_YES, IDC_PREF_LONG_NO, &valuelongtest, 1);
    else choose(hWnd, IDC_PREF_LONG_NO, IDC_PREF_LONG_YES, &valuelongtest, 0);
}

}  // namespace

long PrefFunc(plat::Dialog* hWnd, plat::DlgMsg wCmd, uintptr_t wParam, intptr_t) {
    switch (wCmd) {
        case plat::DlgMsg::InitDialog: init_dialog(hWnd); return 0;
        case plat::DlgMsg::Command:
            switch (static_cast<int>(wParam)) {
                case IDC_PREF_SERVER: copy_field(hWnd, IDC_PREF_SERVER, theserver); break;
                case IDC_PREF_SENDER: copy_field(hWnd, IDC_PREF_SENDER, theusername); break;
                case IDC_PREF_MULTI_YES: choose(hWnd, IDC_PREF_MULTI_YES, IDC_PREF_MULTI_NO, &valueyesno, 1); break;
                case IDC_PREF_MULTI_NO: choose(hWnd, IDC_PREF_MULTI_NO, IDC_PREF_MULTI_YES, &valueyesno, 0); break;
                case IDC_PREF_LONG_YES: choose(hWnd, IDC_PREF_LONG_YES, IDC_PREF_LONG_NO, &valuelongtest, 1); break;
                case IDC_PREF_LONG_NO: choose(hWnd, IDC_PREF_LONG_NO, IDC_PREF_LONG_YES, &valuelongtest, 0); break;
                case IDC_OK:
                    copy_setting(SMTPHost, theserver);
                    copy_setting(Sender, theusername);
                    CreateRegEntry();
                    plat::DestroyDialog(hWnd);
                    break;
                case IDC_CANCEL: plat::DestroyDialog(hWnd); break;
                case IDC_HELP: quobrix_help(plat::HelpCommand::Context, kHelpPreferences); break;
                default: break;
            }
            return 0;
        case plat::DlgMsg::Close:
        case plat::DlgMsg::Destroy: plat::DestroyDialog(hWnd); return 0;
    }
    return 0;
}

void open_preferences() { hPref = plat::CreateDialog(kPreferencesDialog, hGlobalWnd, PrefFunc); }
