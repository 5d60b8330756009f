#include "ui/man_page.h"

#include "ui/batch_options.h"

namespace {

// Text for roff: backslashes and hyphens written out, and no line that
// starts with a control character.
std::string roff_text(const char* text) {
    std::string out;
    bool lineStart = true;
    for (const char* p = text; *p != '\0'; ++p) {
        if (lineStart && (*p == '.' || *p == '\'')) out += "\\&";
        if (*p == '\\') out += "\\e";
        else if (*p == '-') out += "\\-";
        else out += *p;
        lineStart = *p == '\n';
    }
    return out;
}

std::string bold(const char* text) { return "\\fB" + roff_text(text) + "\\fR"; }

}  // namespace

std::string batch_man_page() {
    std::string page = ".TH QUOBRIX 1 \"\" \"" + roff_text(kBatchProgramVersion) + "\" \"User Commands\"\n";
    page += ".SH NAME\nquobrix \\- system\\-level desktop benchmark\n";
    page += ".SH SYNOPSIS\n.B quobrix\n[\\fB\\-\\-batch\\fR [\\fIoptions\\fR]]\n";
    page += ".SH DESCRIPTION\n" + roff_text(kBatchDescription) + "\n";
    page += ".SH OPTIONS\nThe options other than \\fB\\-\\-help\\fR, \\fB\\-\\-version\\fR and \\fB\\-\\-history\\fR "
            "(with its \\fB\\-\\-json\\fR and \\fB\\-\\-delete\\fR) need \\fB\\-\\-batch\\fR.\n";
    for (size_t i = 0; i < kBatchOptionCount; ++i) {
        const BatchOption& opt = kBatchOptionTable[i];
        page += ".TP\n";
        if (opt.shortName != nullptr) page += bold(opt.shortName) + ", ";
        page += bold(opt.name);
        if (opt.valueName != nullptr) page += " \\fI" + roff_text(opt.valueName) + "\\fR";
        page += "\n" + roff_text(opt.help) + "\n";
    }
    page += ".SH \"EXIT STATUS\"\n" + roff_text(kBatchExitStatus) + "\n";
    page += ".SH ENVIRONMENT\n.TP\n.B QUOBRIX_SMTP_PASSWORD\n"
            "The mail server's password for \\fB\\-\\-smtp\\-user\\fR, unless \\fB\\-\\-smtp\\-password\\-file\\fR is given.\n"
            ".TP\n.B SSL_CERT_FILE\n"
            "A file of certificate authorities to trust instead of the system's, for a mail server with a private "
            "authority (\\fBSSL_CERT_DIR\\fR: a directory of them).\n";
    page += ".SH FILES\n.TP\n.I $XDG_DATA_HOME/quobrix/results.db\n"
            "The history of runs (by default \\fI~/.local/share/quobrix/results.db\\fR), an SQLite database that only its "
            "owner can read: every finished run, unless \\fB\\-\\-no\\-history\\fR was given.\n";
    return page;
}
