// SPDX-License-Identifier: GPL-3.0-or-later
// Helpers of the printing tests: the print dialogs answered by the test,
// PDF output read back with pdftotext, shell commands, and work done on the
// user-interface thread while a print job runs.
#pragma once
#include <functional>
#include <string>
#include <vector>

#include "plat/print.h"

namespace printfix {

// Every print dialog confirms `choice` (or is cancelled with `confirm`
// false); the requests are recorded.
void AnswerPrintDialogs(const plat::PrinterChoice& choice, bool confirm = true);
std::vector<plat::PrintDialogRequest> TakePrintDialogRequests();

// The pages of a PDF file as `pdftotext -layout` reads them: one list of
// lines per page, trailing blanks and trailing empty lines dropped.
using Page = std::vector<std::string>;
std::vector<Page> PdfPages(const std::string& path);

// A new directory with a short path under /tmp, removed when the test
// program ends: a file printed from it keeps its page header on one row,
// however deep the build folder lies.
std::string ShortDir();

// Runs a shell command; its exit status, standard output in *out.
int Shell(const std::string& command, std::string* out = nullptr);

// The darkest grey (0 black .. 1 white) in a rectangle of a PNG picture,
// read with ImageMagick; -1 when it cannot be read.
double DarkestInRect(const std::string& png, const plat::Rect& r);

// The device line height of the printer font (same for every paper).
int PrinterTextHeight();
// Paper just high enough for `rows` rows of text.
plat::PrinterChoice PdfWithRows(const std::string& path, int rows);

// While the next print job runs, `step` is called on the user-interface
// thread from inside the job (between its lines) until it returns true.
// Wait() joins and tells whether it did.
class DuringJob {
public:
    explicit DuringJob(std::function<bool()> step);
    ~DuringJob();
    bool Wait();

private:
    struct State;
    State* s_;
};

}  // namespace printfix
