// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/preferences.h"

#include <cstring>
#include <string>

#include "common/settings.h"
#include "mail/settings_store.h"
#include "plat/msgbox.h"
#include "resources/quobrix/dialogs.h"
#include "results/store_link.h"
#include "ui/frame.h"
#include "ui/help.h"
#include "ui/mail_password.h"

// Runs the preferences dialog, from filling its controls out of the settings to storing them at
// OK. PrefFunc receives every message: field reports copy the server, sender and user name into
// the buffers here, and OK moves those buffers, not the fields themselves, into the settings. The
// security choice waits for OK in the same way, while the multi-threaded and long test choices go
// into their settings variables at the click. The store address and the password are read from
// their fields only at OK.
plat::Dialog* hPref = nullptr;
char theserver[100] = "";
char theusername[100] = "";
int thesecurity = 0;
char theuser[256] = "";

namespace {

// N comes from the array itself, so the same code serves the 100-byte and 256-byte buffers and a
// plain pointer does not compile.
template <size_t N>
void copy_field(plat::Dialog* hWnd, int id, char (&value)[N]) {
    // The copy below writes size() + 1 bytes, so it relies on this limit counting the terminating
    // zero: at most 99 bytes of text for a char[100].
    std::string text = plat::GetDlgItemText(hWnd, id, sizeof value);
    std::memcpy(value, text.c_str(), text.size() + 1);
}

// Indexed by the security value, so the order must stay 0 none, 1 STARTTLS, 2 TLS.
const int kSecurityButtons[] = {IDC_PREF_SECURITY_NONE, IDC_PREF_SECURITY_STARTTLS, IDC_PREF_SECURITY_TLS};

// The security takes effect at OK, with the user name and password.
void choose_security(plat::Dialog* hWnd, int security) {
    // A stored value outside 0 to 2, say 7, is taken as 0, so exactly one button ends up checked.
    thesecurity = security >= 0 && security <= 2 ? security : 0;
    for (int i = 0; i < 3; ++i) plat::CheckDlgButton(hWnd, kSecurityButtons[i], i == thesecurity);
}

void choose(plat::Dialog* hWnd, int on, int off, int* flag, int value) {
    plat::CheckDlgButton(hWnd, on, true);
    plat::CheckDlgButton(hWnd, off, false);
    *flag = value;
}

// The array types fix both sizes: all 100 bytes go over, terminator included, and the last 156
// bytes of dst keep their old content behind it.
void copy_setting(char (&dst)[256], const char (&src)[100]) { std::memcpy(dst, src, sizeof src); }

void init_dialog(plat::Dialog* hWnd) {
    GetRegEntry();
    plat::SetDlgItemText(hWnd, IDC_PREF_SERVER, SMTPHost);
    plat::SetDlgItemText(hWnd, IDC_PREF_SENDER, Sender);
    // Any value but 1 shows as No and is also written back as 0, so the variable and the buttons
    // agree from the start.
    if (valueyesno == 1) choose(hWnd, IDC_PREF_MULTI_YES, IDC_PREF_MULTI_NO, &valueyesno, 1);
    else choose(hWnd, IDC_PREF_MULTI_NO, IDC_PREF_MULTI_YES, &valueyesno, 0);
    if (valuelongtest == 1) choose(hWnd, IDC_PREF_LONG_YES, IDC_PREF_LONG_NO, &valuelongtest, 1);
    else choose(hWnd, IDC_PREF_LONG_NO, IDC_PREF_LONG_YES, &valuelongtest, 0);
    choose_security(hWnd, SMTPSecurity);
    plat::SetDlgItemText(hWnd, IDC_PREF_USER, SMTPUser);
    plat::SetDlgItemText(hWnd, IDC_PREF_PASSWORD_NOTE, mail_password_note());
    plat::SetDlgItemText(hWnd, IDC_PREF_STORE, stored_store_address());
}

// The shared store's address as typed: kept when it is usable (or empty),
// else the reason is shown and the dialog stays open.
bool keep_store_field(plat::Dialog* hWnd) {
    const std::string address = plat::GetDlgItemText(hWnd, IDC_PREF_STORE, 4096);
    // An empty address skips the check but is still handed to keep_store_address below, which is
    // how clearing the field takes effect.
    const std::string why = address.empty() ? std::string() : store_address_refusal(address);
    if (!why.empty()) {
        plat::MessageBox(nullptr, "The results store's address cannot be used: " + why, "Preferences",
                         plat::Icon::Exclamation);
        return false;
    }
    if (!keep_store_address(address)) {
        plat::MessageBox(nullptr, "The results store's address could not be stored", "Preferences", plat::Icon::Exclamation);
        return false;
    }
    return true;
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
                case IDC_PREF_SECURITY_NONE: choose_security(hWnd, 0); break;
                case IDC_PREF_SECURITY_STARTTLS: choose_security(hWnd, 1); break;
                case IDC_PREF_SECURITY_TLS: choose_security(hWnd, 2); break;
                case IDC_PREF_USER: copy_field(hWnd, IDC_PREF_USER, theuser); break;
                case IDC_OK:
                    // First, because a refused address must leave the dialog open with no mail
                    // setting changed yet.
                    if (!keep_store_field(hWnd)) break;
                    copy_setting(SMTPHost, theserver);
                    copy_setting(Sender, theusername);
                    SMTPSecurity = thesecurity;
                    // Copies as many bytes as SMTPUser holds, so theuser must never be declared
                    // smaller than it.
                    std::memcpy(SMTPUser, theuser, sizeof SMTPUser);
                    // Takes no arguments, so the settings variables must all be assigned before
                    // this call.
                    CreateRegEntry();
                    // Works on the dialog's password field, so it has to run before the dialog is
                    // destroyed.
                    keep_mail_password(hWnd, IDC_PREF_PASSWORD);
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
