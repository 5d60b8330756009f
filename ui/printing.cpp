// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/printing.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "common/memory.h"
#include "common/results_log.h"
#include "plat/localtime.h"
#include "plat/msgbox.h"
#include "plat/window.h"
#include "resources/quobrix/dialogs.h"
#include "ui/frame.h"
#include "ui/results_view.h"

plat::PrintDialogRequest pd;
int Abort = 0;
plat::Dialog* hAbortDlgWnd = nullptr;
int TextHeight = 0;
int LinesPerPage = 0;
// The next row on the page; while a job prints, 0 means that no page is open.
int LineNumber = 0;
int PageNumber = 1;
int FileLineNumber = 1;

namespace {

void unable_to_access_printer() {
    plat::MessageBox(hGlobalWnd, "Unable to Access printer", "Printer Exception", plat::Icon::Stop);
}

}  // namespace

namespace {

// The file name as much of it as leaves room for `stamp` on the printable
// width: cut from the left, whole UTF-8 characters, behind "...".
std::string fitted_name(plat::PrinterDC* dc, const std::string& name, const std::string& stamp) {
    const int room = plat::GetDeviceCaps(dc, plat::DeviceCap::HorzRes) - 10;
    auto width = [dc](const std::string& s) { return plat::GetTextExtent(dc, s, plat::TextCoding::Utf8); };
    if (width(name + stamp) <= room) return name;
    for (size_t from = 1; from < name.size(); ++from) {
        if ((static_cast<unsigned char>(name[from]) & 0xC0) == 0x80) continue;  // inside a character
        const std::string cut = "..." + name.substr(from);
        if (width(cut + stamp) <= room) return cut;
    }
    return "...";
}

// The job's name, and the title of its PDF document.
std::string document_name() {
    char docName[600];
    std::snprintf(docName, sizeof docName, "Print File - %s", CurrentFile);
    return docName;
}

}  // namespace

void PrintPageHeader(plat::PrinterDC* PrinterDC) {
    plat::LocalTime t = plat::GetLocalTime();
    char stamp[40];
    std::snprintf(stamp, sizeof stamp, ", %02d/%02d/%02d, %02d:%02d:%02d", t.month % 100, t.day % 100, t.year % 100,
                  t.hour % 100, t.minute % 100, t.second % 100);
    // The date and time always show; a long file name gives way.
    const std::string header = fitted_name(PrinterDC, CurrentFile, stamp) + stamp;
    plat::TextOut(PrinterDC, 10, LineNumber * TextHeight, header, plat::TextCoding::Utf8);
    LineNumber += 2;
}

void PrintLine(plat::PrinterDC* PrinterDC, char* line, int xcord, int ycord) {
    // Tabs become spaces in the caller's own buffer, not just on paper.
    for (char* p = line; *p != '\0'; ++p)
        if (*p == '\t') *p = ' ';
    size_t len = std::strlen(line);
    int error = 0;
    char* copy = static_cast<char*>(AllocateMemory(len + 1, &error));
    // Without memory the line is left out, but the caller still counts its row, so a gap remains.
    if (copy == nullptr) return;
    std::memcpy(copy, line, len + 1);
    plat::TextOut(PrinterDC, xcord, ycord, copy);
    FreeMemory(copy, &error);
}

int PrintTextFile(plat::PrinterDC* PrinterDC) {
    FileLineNumber = 1;
    LineNumber = 0;
    PageNumber = 1;
    plat::TextMetrics tm = plat::GetTextMetrics(PrinterDC);
    TextHeight = tm.height + tm.externalLeading;
    // Keeps the division below from dividing by zero.
    if (TextHeight < 1) TextHeight = 1;
    // A page 3300 units high with rows of 50 has 66 rows, which leaves 64 for text after the
    // header.
    LinesPerPage = plat::GetDeviceCaps(PrinterDC, plat::DeviceCap::VertRes) / TextHeight;
    for (int i = nBegin; i < nEnd && i < num; ++i) {
        // A page is opened only when there is a line to put on it, so a text that exactly fills
        // the last page is not followed by a blank one.
        if (LineNumber < 2) {
            plat::StartPage(PrinterDC);
            PrintPageHeader(PrinterDC);
        }
        PrintLine(PrinterDC, szGreeting[i], 1, LineNumber * TextHeight);
        ++LineNumber;
        ++FileLineNumber;
        // At or past the last row: a page too short for header and line
        // still ends after each line instead of running off the paper.
        if (LineNumber >= LinesPerPage) {
            plat::EndPage(PrinterDC);
            LineNumber = 0;
            ++PageNumber;
        }
    }
    // Ends a page that is only partly filled; at 0 the last page has already been ended, or none
    // was begun.
    if (LineNumber != 0) plat::EndPage(PrinterDC);
    return plat::EndDoc(PrinterDC);
}

int AbortProc(plat::PrinterDC*, int) {
    // Handling events here lets a click on Cancel arrive while the job is running. Returning 0
    // then stops the job.
    plat::ProcessPendingEvents();
    return Abort == 0 ? 1 : 0;
}

long AbortDlgProc(plat::Dialog* hDlg, plat::DlgMsg message, uintptr_t, intptr_t) {
    switch (message) {
        case plat::DlgMsg::InitDialog:
            plat::SetDlgItemText(hDlg, IDC_ABORT_DOCUMENT, CurrentFile);
            return 1;
        case plat::DlgMsg::Command:
        case plat::DlgMsg::Close:  // the close box cancels, as the Cancel button does
            // The control id is not looked at, so any command from this dialog cancels.
            Abort = 1;
            plat::DestroyDialog(hDlg);
            return 1;
        case plat::DlgMsg::Destroy:
            // Clearing the handle tells print_document that the dialog is already gone, so it is
            // not destroyed a second time.
            if (hAbortDlgWnd == hDlg) hAbortDlgWnd = nullptr;
            return 0;
    }
    return 0;
}

PrintOutcome print_document(plat::PrinterDC* dc) {
    plat::SetAbortProc(dc, AbortProc);
    if (plat::StartDoc(dc, document_name()) <= 0) {
        unable_to_access_printer();
        plat::DeletePrinterDC(dc);
        return PrintOutcome::Failed;
    }
    Abort = 0;
    hAbortDlgWnd = plat::CreateDialog(kAbortDialog, hGlobalWnd, AbortDlgProc);
    // Shown with its text before the job starts, however short the job.
    if (hAbortDlgWnd != nullptr) plat::UpdateDialog(hAbortDlgWnd);
    plat::ProcessPendingEvents();
    plat::EnableWindow(hGlobalWnd, false);
    int result = PrintTextFile(dc);
    plat::EnableWindow(hGlobalWnd, true);
    if (hAbortDlgWnd != nullptr) plat::DestroyDialog(hAbortDlgWnd);
    hAbortDlgWnd = nullptr;
    plat::DeletePrinterDC(dc);
    // A job that could not be stopped any more was printed, Cancel or not.
    if (result > 0) return PrintOutcome::Printed;
    if (result == plat::kSpAppAbort || Abort != 0) return PrintOutcome::Cancelled;
    // A job the print system refused or that broke off was not printed.
    unable_to_access_printer();
    return PrintOutcome::Failed;
}

bool print_log_to_pdf(const char* path) {
    plat::PrinterChoice c;
    c.pdfFile = path;
    plat::LocaleDefaultPaper(&c.pageWidthPt, &c.pageHeightPt);
    plat::PrinterDC* dc = plat::CreatePrinterDC(c);
    const bool written = dc != nullptr && plat::StartDoc(dc, document_name()) > 0 && PrintTextFile(dc) > 0;
    plat::DeletePrinterDC(dc);
    return written;
}

void print_command() {
    pd = plat::PrintDialogRequest{};
    pd.owner = hWndClient;
    pd.flags = plat::kPrintReturnDC | plat::kPrintNoPageNums | plat::kPrintNoSelection | plat::kPrintNoPrintToFile;
    plat::PrinterDC* dc = nullptr;
    plat::PrintDialogResult r = plat::PrintDlg(pd, &dc);
    if (r == plat::PrintDialogResult::NoPrinter) unable_to_access_printer();
    // Leaving the print dialog without a choice ends here silently; only a missing printer gets a
    // message.
    if (r != plat::PrintDialogResult::Ok || dc == nullptr) return;
    print_document(dc);
}

void printer_setup_command() {
    pd = plat::PrintDialogRequest{};
    pd.owner = hGlobalWnd;
    pd.copies = 65535;
    pd.flags = plat::kPrintSetup;
    plat::PrinterDC* dc = nullptr;
    // The choices are not kept: the next Print starts from the default printer.
    if (plat::PrintDlg(pd, &dc) == plat::PrintDialogResult::NoPrinter) unable_to_access_printer();
    // Setup prints nothing, so a context that was handed back is released here.
    if (dc != nullptr) plat::DeletePrinterDC(dc);
}
