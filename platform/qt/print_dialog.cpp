// SPDX-License-Identifier: GPL-3.0-or-later
// The print dialog (QPrintDialog) and the printer set-up dialog
// (QPageSetupDialog), or the handler that answers in their place.
#include <QAbstractPrintDialog>
#include <QPageSetupDialog>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>

#include <mutex>
#include <utility>

#include "plat/print.h"
#include "printer_choice.h"
#include "window_access.h"
#include "window_impl.h"

namespace plat {
namespace {

// Asks the user for a printer and can turn the answer into a printer DC. PrintDlg prefers an
// installed handler, which runs on the calling thread; otherwise it runs the Qt dialogs through
// OnUi and gets the outcome back by value. The mutex guards only the stored handler, not its
// execution.
std::mutex g_mutex;
PrintDialogHandler g_handler;

// The real dialogs; false when cancelled.
bool run_dialog(const PrintDialogRequest& r, PrinterChoice* choice) {
    QPrinter printer(QPrinter::HighResolution);
    QPrinterInfo def = QPrinterInfo::defaultPrinter();
    // With no default printer the first available one is used; front() needs a non-empty list,
    // which PrintDlg checks before calling here.
    printer.setPrinterName(def.isNull() ? QPrinterInfo::availablePrinterNames().front() : def.printerName());
    QWidget* owner = qt::TopLevelWidget(r.owner);
    if (r.flags & kPrintSetup) {
        QPageSetupDialog d(&printer, owner);
        // Set-up leaves *choice untouched; PrintDlg returns for kPrintSetup before it would use
        // it.
        return d.exec() == QDialog::Accepted;
    }
    if (r.copies > 1) printer.setCopyCount(r.copies);
    QPrintDialog d(&printer, owner);
    QAbstractPrintDialog::PrintDialogOptions options = d.options();
    if (r.flags & kPrintNoPageNums) options &= ~(QAbstractPrintDialog::PrintPageRange | QAbstractPrintDialog::PrintCurrentPage);
    if (r.flags & kPrintNoSelection) options &= ~QAbstractPrintDialog::PrintSelection;
    if (r.flags & kPrintNoPrintToFile) options &= ~QAbstractPrintDialog::PrintToFile;
    d.setOptions(options);
    if (d.exec() != QDialog::Accepted) return false;
    *choice = qt::ChoiceOf(printer);
    // An accepted dialog that yields no queue name is reported as cancelled.
    return !choice->queue.empty();
}

}  // namespace

PrintDialogResult PrintDlg(const PrintDialogRequest& r, PrinterDC** dc) {
    if (dc != nullptr) *dc = nullptr;
    PrintDialogHandler handler;
    {
        std::lock_guard<std::mutex> lock(g_mutex);
        // Copied so that the call happens outside the lock: a handler may then call
        // SetPrintDialogHandler without deadlocking on this non-recursive mutex.
        handler = g_handler;
    }
    PrinterChoice choice;
    if (handler) {
        if (!handler(r, &choice)) return PrintDialogResult::Cancelled;
    } else {
        // The choice comes back with the result: the request must not write into this frame.
        using Outcome = std::pair<PrintDialogResult, PrinterChoice>;
        Outcome outcome = qt::OnUi(Outcome{PrintDialogResult::Cancelled, {}}, [=] {
            Outcome o{PrintDialogResult::Cancelled, {}};
            if (QPrinterInfo::availablePrinterNames().isEmpty())
                o.first = PrintDialogResult::NoPrinter;
            else if (run_dialog(r, &o.second))
                o.first = PrintDialogResult::Ok;
            return o;
        });
        if (outcome.first != PrintDialogResult::Ok) return outcome.first;
        choice = outcome.second;
    }
    if ((r.flags & kPrintSetup) || !(r.flags & kPrintReturnDC) || dc == nullptr) return PrintDialogResult::Ok;
    *dc = CreatePrinterDC(choice);
    // CreatePrinterDC gives nullptr when the choice has neither queue nor PDF file, as when a
    // handler returns true without filling it in.
    return *dc != nullptr ? PrintDialogResult::Ok : PrintDialogResult::NoPrinter;
}

void SetPrintDialogHandler(PrintDialogHandler h) {
    std::lock_guard<std::mutex> lock(g_mutex);
    g_handler = std::move(h);
}

}  // namespace plat
