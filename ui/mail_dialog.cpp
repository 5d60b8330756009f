// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/mail_dialog.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>

#include "common/results_log.h"
#include "common/settings.h"
#include "mail/mainmail.h"
#include "mail/settings_store.h"
#include "plat/msgbox.h"
#include "resources/quobrix/dialogs.h"
#include "resources/quobrix/menu.h"
#include "ui/frame.h"
#include "ui/help.h"
#include "ui/mail_password.h"
#include "ui/results_view.h"

plat::Dialog* hDlg = nullptr;
char from[100] = "";
char to[100] = "";
char cc[100] = "";
char sub[100] = "";
char sendtext[kMailTextSize] = "";
const char* const kResultsCopyAddress = "";

namespace {

// What was wrong with each field when it last reported, by control id.
FieldProblem g_problem[IDC_MAIL_SUBJECT + 1];

// A field is read one byte past its value, so that a text too long for it
// is known as such instead of being sent cut.
void copy_field(plat::Dialog* hWnd, int id, char (&value)[100]) {
    std::string text = plat::GetDlgItemText(hWnd, id, sizeof value + 1);
    FieldProblem problem = FieldProblem::None;
    // A zero byte would end the C string early and hide the rest of the text. It is tested first,
    // so a text that is also too long counts as Unsafe.
    if (text.find('\0') != std::string::npos) problem = FieldProblem::Unsafe;
    else if (text.size() >= sizeof value) problem = FieldProblem::TooLong;
    // Keeps what comes before the first zero byte, at most 99 bytes, so that the terminator fits.
    // A text of 99 characters is kept whole; one of 100 is cut and marked TooLong.
    size_t keep = std::min(std::strlen(text.c_str()), sizeof value - 1);
    std::memcpy(value, text.data(), keep);
    value[keep] = '\0';
    // Stored even when it is None, which clears the problem once the user has corrected the field.
    g_problem[id] = problem;
}

MailField field(const char (&value)[100], int id) { return MailField{value, g_problem[id]}; }

long init_dialog(plat::Dialog* hWnd) {
    sendtext[0] = '\0';
    if (GetRegEntry() == 12) {
        plat::DestroyDialog(hWnd);
        plat::MessageBox(hGlobalWnd, "Must set SMTP server value before using mail", "Mail Exception", plat::Icon::Stop);
        plat::SendMessage(hGlobalWnd, plat::Msg::Command, IDM_PREFERENCES, 0);
        return -1;
    }
    fill_mail_text(sendtext, sizeof sendtext, szGreeting, nBegin, nEnd);
    plat::SetDlgItemText(hWnd, IDC_MAIL_TEXT, sendtext);
    plat::SetDlgItemText(hWnd, IDC_MAIL_FROM, Sender);
    plat::SetDlgItemText(hWnd, IDC_MAIL_CC, kResultsCopyAddress);
    // The previous mail's recipients carry over, shown where they can be
    // seen and changed (unless they were refused); the subject starts empty.
    plat::SetDlgItemText(hWnd, IDC_MAIL_TO, g_problem[IDC_MAIL_TO] == FieldProblem::None ? to : "");
    plat::SetDlgItemText(hWnd, IDC_MAIL_SUBJECT, "");
    show_mail_password(hWnd, IDC_MAIL_PASSWORD, IDC_MAIL_PASSWORD_NOTE);
    return 0;
}

void copy_mail_text_field(plat::Dialog* hWnd) {
    // Read whole, so that a long text is cut at a line end, not anywhere.
    copy_mail_text(sendtext, sizeof sendtext, plat::GetDlgItemText(hWnd, IDC_MAIL_TEXT, SIZE_MAX));
}

void send_and_close(plat::Dialog* hWnd) {
    hDlg = nullptr;
    // What the fields show at OK is what the mail carries.
    copy_field(hWnd, IDC_MAIL_FROM, from);
    copy_field(hWnd, IDC_MAIL_TO, to);
    copy_field(hWnd, IDC_MAIL_CC, cc);
    copy_field(hWnd, IDC_MAIL_SUBJECT, sub);
    copy_mail_text_field(hWnd);
    auto* request = new MailRequest;
    request->owner = hGlobalWnd;
    request->from = field(from, IDC_MAIL_FROM);
    request->to = field(to, IDC_MAIL_TO);
    request->cc = field(cc, IDC_MAIL_CC);
    request->sub = field(sub, IDC_MAIL_SUBJECT);
    request->sendtext = sendtext;
    take_mail_password(hWnd, IDC_MAIL_PASSWORD, request);
    plat::Thread* t = start_mail_thread(request);
    if (t == nullptr) {
        plat::MessageBox(hGlobalWnd, "Error starting Mail Thread", "Thread Exception", plat::Icon::Exclamation);
    } else {
        if (hMailThread != nullptr) plat::CloseThread(hMailThread);
        hMailThread = t;
    }
    plat::DestroyDialog(hWnd);
}

}  // namespace

long MailFunc(plat::Dialog* hWnd, plat::DlgMsg wCmd, uintptr_t wParam, intptr_t) {
    switch (wCmd) {
        case plat::DlgMsg::InitDialog: return init_dialog(hWnd);
        case plat::DlgMsg::Command:
            switch (static_cast<int>(wParam)) {
                case IDC_MAIL_TO: copy_field(hWnd, IDC_MAIL_TO, to); break;
                case IDC_MAIL_FROM: copy_field(hWnd, IDC_MAIL_FROM, from); break;
                case IDC_MAIL_CC: copy_field(hWnd, IDC_MAIL_CC, cc); break;
                case IDC_MAIL_SUBJECT: copy_field(hWnd, IDC_MAIL_SUBJECT, sub); break;
                case IDC_MAIL_TEXT: copy_mail_text_field(hWnd); break;
                case IDC_OK: send_and_close(hWnd); break;
                case IDC_CANCEL:
                    hDlg = nullptr;
                    plat::DestroyDialog(hWnd);
                    break;
                case IDC_HELP: quobrix_help(plat::HelpCommand::Context, kHelpMail); break;
                default: break;
            }
            return 0;
        case plat::DlgMsg::Close:
        case plat::DlgMsg::Destroy: plat::DestroyDialog(hWnd); return 0;
    }
    return 0;
}

void open_mail_dialog() { hDlg = plat::CreateDialog(kMailDialog, hGlobalWnd, MailFunc); }
