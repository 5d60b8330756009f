// SPDX-License-Identifier: GPL-3.0-or-later
// Printing: the print and printer set-up dialogs, and printer device
// contexts that lay text out on pages and send the document to a queue of
// the print system (CUPS) or to a PDF file. All calls belong on the
// user-interface thread.
//
// A job reaches the print system as one PDF document. StartDoc creates the
// job on its queue, so a print system that is stopped or a queue that
// refuses jobs fails there; EndDoc hands the pages over and reports a
// refusal or a transfer that breaks off. The abort procedure is called
// before every text output, at every page start and end and between the
// blocks of the transfer; when it returns 0 the job is cancelled and
// nothing of it stays queued.
#pragma once
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "plat/draw.h"

namespace plat {

struct Window;
struct PrinterDC;  // opaque

enum : unsigned {
    kPrintReturnDC = 1u << 0,       // the dialog hands back a device context for the choice
    kPrintNoPageNums = 1u << 1,     // no page range
    kPrintNoSelection = 1u << 2,    // no "selection" range
    kPrintNoPrintToFile = 1u << 3,  // no printing to a file
    kPrintSetup = 1u << 4,          // the printer set-up dialog instead of the print dialog
};

struct PrintDialogRequest {
    Window* owner = nullptr;
    unsigned flags = 0;
    int copies = 1;
};

// Where a job goes and on what paper.
struct PrinterChoice {
    std::string queue;    // a queue of the print system
    std::string pdfFile;  // else a PDF file, replaced as a whole when the document ends
    // Paper in points (1/72 inch); 0: A4. The printable area lies inside
    // the margin; device units are 1/300 inch from its top-left corner.
    double pageWidthPt = 0, pageHeightPt = 0;
    double marginPt = 18;
    int copies = 1;
    // Job options of the print system, as the print dialog chose them
    // ("page-set" "odd", "number-up" "2", ...); a queue's jobs only.
    std::vector<std::pair<std::string, std::string>> jobOptions;
};

// The choice the print dialog starts from for `queue`: its default paper,
// orientation and printable area. False (and LastPrintError) when the print
// system knows no such queue.
bool QueueDefaultChoice(const std::string& queue, PrinterChoice* c);
// Whether `queue` exists and accepts jobs; if not, false and the print
// system's reason in LastPrintError.
bool QueueAcceptsJobs(const std::string& queue);
// The default paper of the user's locale in points: Letter where the
// locale measures in inches (US), else A4.
void LocaleDefaultPaper(double* widthPt, double* heightPt);
// Why the last job call of this thread failed: the print system's or the
// system's own text; empty after a success.
std::string LastPrintError();

enum class PrintDialogResult { Ok, Cancelled, NoPrinter };

// Shows the print dialog (or, with kPrintSetup, the printer set-up dialog).
// With kPrintReturnDC and Ok, *dc receives a device context for the choice
// (DeletePrinterDC it). NoPrinter: the print system offers no queue.
PrintDialogResult PrintDlg(const PrintDialogRequest& r, PrinterDC** dc);

// Answers in place of the dialogs (tests, batch mode): return true and fill
// the choice to confirm. An empty handler restores the real dialogs.
using PrintDialogHandler = std::function<bool(const PrintDialogRequest&, PrinterChoice*)>;
void SetPrintDialogHandler(PrintDialogHandler h);

// A device context for a choice, without a dialog; null when the choice
// names neither a queue nor a file.
PrinterDC* CreatePrinterDC(const PrinterChoice& c);
// Cancels a job still open and frees the context.
bool DeletePrinterDC(PrinterDC* dc);

// Results of the job calls: above 0 success, else one of these.
enum : int { kSpError = -1, kSpAppAbort = -2 };
using AbortProc = int (*)(PrinterDC* dc, int error);
bool SetAbortProc(PrinterDC* dc, AbortProc proc);

// The job id (above 0), or kSpError when the job cannot be started.
int StartDoc(PrinterDC* dc, const std::string& docName);
int StartPage(PrinterDC* dc);
int EndPage(PrinterDC* dc);
// Sends the document; a document without pages sends nothing.
int EndDoc(PrinterDC* dc);
int AbortDoc(PrinterDC* dc);

enum class DeviceCap { HorzRes, VertRes, LogPixelsY };  // printable width, height; dots per inch
int GetDeviceCaps(PrinterDC* dc, DeviceCap cap);
// The device font (10-point fixed pitch) and text at device positions,
// (x, y) the top-left of the text cell. Log lines are 8-bit (Latin-1);
// file names are UTF-8 (read as Latin-1 where they are no valid UTF-8).
enum class TextCoding { Latin1, Utf8 };
TextMetrics GetTextMetrics(PrinterDC* dc);
// Text never runs past the printable area: it is cut after the last
// character that fits.
bool TextOut(PrinterDC* dc, int x, int y, const std::string& text, TextCoding coding = TextCoding::Latin1);
// The width of `text` in device units.
int GetTextExtent(PrinterDC* dc, const std::string& text, TextCoding coding = TextCoding::Latin1);

}  // namespace plat
