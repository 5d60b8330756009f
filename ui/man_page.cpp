// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/man_page.h"

#include <string>
#include <utility>

#include "ui/batch_options.h"

namespace {

// Text for roff: backslashes and hyphens written out, and no line that
// starts with a control character.
std::string roff_text(const char* text) {
    // Nothing is escaped twice, because the loop reads the raw text once and appends to a separate
    // string. The input must therefore be plain text: roff markup passed in would be printed as
    // typed.
    std::string out;
    bool lineStart = true;
    for (const char* p = text; *p != '\0'; ++p) {
        // roff takes a line starting with a dot or an apostrophe as a request and would not print
        // it. The zero-width \& in front makes it text: ".bmf" becomes "\&.bmf".
        if (lineStart && (*p == '.' || *p == '\'')) out += "\\&";
        if (*p == '\\') out += "\\e";
        else if (*p == '-') out += "\\-";
        else out += *p;
        // Set from the source character, not from what was appended, so each line of a multi-line
        // text gets the check above.
        lineStart = *p == '\n';
    }
    return out;
}

// Ends in the roman font, not the font that was in force before, so the result does not fit inside
// italic text.
std::string bold(const char* text) { return "\\fB" + roff_text(text) + "\\fR"; }

}  // namespace

// Two kinds of text meet here. The literals are finished roff with their hyphens escaped by hand,
// while the strings from the batch options go through roff_text; swapping the two would print
// stray backslashes or lose the escapes.
std::string batch_man_page() {
    // The empty argument holds the place of the date, so that the version lands in the fourth one,
    // the source. Since roff_text leaves double quotes alone, a version containing one would end
    // its argument early.
    std::string page = ".TH QUOBRIX 1 \"\" \"" + roff_text(kBatchProgramVersion) + "\" \"User Commands\"\n";
    page += ".SH NAME\nquobrix \\- system\\-level desktop benchmark\n";
    page += ".SH SYNOPSIS\n.B quobrix\n[\\fB\\-\\-batch\\fR [\\fIoptions\\fR]]\n";
    page += ".SH DESCRIPTION\n" + roff_text(kBatchDescription) + "\n";
    page += ".SH OPTIONS\nThe options other than \\fB\\-\\-help\\fR, \\fB\\-\\-version\\fR, \\fB\\-\\-compare\\fR and "
            "\\fB\\-\\-history\\fR (with their own options) need \\fB\\-\\-batch\\fR.\n";
    for (size_t i = 0; i < kBatchOptionCount; ++i) {
        const BatchOption& opt = kBatchOptionTable[i];
        // .TP takes the next line as the tag and what follows as the indented body, so both names
        // and the value must stay on one line. For "-x", "--example" and "N" that line is
        // "\fB\-x\fR, \fB\-\-example\fR \fIN\fR".
        page += ".TP\n";
        // roff_text reads through its pointer at once, so an absent short name or value name has
        // to be skipped here.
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
    page += ".SH FILES\n.TP\n.I $XDG_CONFIG_HOME/Shareware/Quobrix.conf\n"
            "The settings (by default \\fI~/.config/Shareware/Quobrix.conf\\fR): the SMTP server, the sender, "
            "multi\\-threaded and long tests, as the Preferences dialog sets them. A file that cannot be read is "
            "moved aside to \\fIQuobrix.conf.corrupt\\fR at the next write.\n"
            ".TP\n.I $XDG_DATA_HOME/quobrix/results.db\n"
            "The history of runs (by default \\fI~/.local/share/quobrix/results.db\\fR), an SQLite database that only its "
            "owner can read: every finished run, unless \\fB\\-\\-no\\-history\\fR was given.\n";
    page += ".SH EXAMPLES\n";
    // The first entry spells out the pair type because the bare braces after it give the compiler
    // nothing to deduce from. Commands and descriptions are appended unescaped, so a new example
    // needs its hyphens written as \- here.
    for (const auto& [command, what] : {
             std::pair<const char*, const char*>{"quobrix \\-\\-batch \\-\\-tests cpu \\-\\-single \\-\\-short",
                                                 "Run the CPU tests once on one thread and print the log."},
             {"quobrix \\-\\-batch \\-\\-tests disk \\-\\-drive /srv/scratch \\-\\-repeat 3 \\-\\-csv disk.csv",
              "Test the drive of /srv/scratch three times, its test file in that folder, and keep the figures and "
              "their statistics as CSV."},
             {"quobrix \\-\\-batch \\-\\-tests cpu \\-\\-json \\- | jq .cpu.marks",
              "Hand the run's JSON document to another program; the log goes to standard error."},
             {"quobrix \\-\\-compare monday.json tuesday.BMF \\-\\-report week.html",
              "Set two results side by side, as a table and as an HTML page."},
             {"quobrix \\-\\-compare @\\-1 @last",
              "Show what changed since the run before the last one in the history."},
             {"quobrix \\-\\-history \\-\\-since 2027\\-01\\-01 \\-\\-host bench \\-\\-limit 10",
              "List the ten newest runs of host bench since the first of January."},
         })
        page += ".TP\n.B " + std::string(command) + "\n" + what + "\n";
    // .BR alternates bold and roman between its arguments, so the space before "(1)" is what keeps
    // the section number out of the bold.
    page += ".SH \"SEE ALSO\"\n.BR sqlite3 (1),\n.BR jq (1),\n.BR xvfb\\-run (1)\n.PP\n"
            "The result document, CSV and history formats and their JSON Schemas: "
            "\\fIdocs/results\\-format.md\\fR in the sources.\n";
    return page;
}
