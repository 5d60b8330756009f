// SPDX-License-Identifier: GPL-3.0-or-later
// File, Print and Printer setup: the results log on paper (or in a PDF
// file), a header on every page, and the cancel dialog while the job runs.
#pragma once
#include "plat/dialog.h"
#include "plat/print.h"

extern plat::PrintDialogRequest pd;  // cleared before each dialog
extern int Abort;                    // 1 once the user asked to cancel the job
extern plat::Dialog* hAbortDlgWnd;   // the cancel dialog while a job runs
extern int TextHeight;               // printer line height: character height plus external leading
extern int LinesPerPage;             // printable height / TextHeight
extern int LineNumber;               // row on the current page, 0 at the top
extern int PageNumber;
extern int FileLineNumber;

// Prints log lines [nBegin, nEnd) and ends the document; EndDoc's result
// (above 0: sent; plat::kSpAppAbort: cancelled).
int PrintTextFile(plat::PrinterDC* PrinterDC);
// Prints one log line at a device position; its TABs become blanks in the log itself.
void PrintLine(plat::PrinterDC* PrinterDC, char* line, int xcord, int ycord);
// "<CurrentFile>, MM/DD/YY, HH:MM:SS" at the current row; moves two rows down.
void PrintPageHeader(plat::PrinterDC* PrinterDC);
int AbortProc(plat::PrinterDC* hDC, int error);
long AbortDlgProc(plat::Dialog* hDlg, plat::DlgMsg message, uintptr_t wParam, intptr_t lParam);

enum class PrintOutcome { Printed, Cancelled, Failed };
// Steps after the dialog: starts the document named after CurrentFile,
// shows the cancel dialog with the frame disabled, prints, and enables the
// frame again. Takes the context over. Failures are reported in a box.
PrintOutcome print_document(plat::PrinterDC* dc);
// The pages File, Print lays out, on the locale's default paper, into a
// PDF file that replaces `path` whole; no dialog, no box. False when it
// could not be written.
bool print_log_to_pdf(const char* path);
void print_command();          // File, Print (24335)
void printer_setup_command();  // File, Printer setup (24337)
