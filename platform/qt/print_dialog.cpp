// The print dialog (QPrintDialog) and the printer set-up dialog
// (QPageSetupDialog), or the handler that answers in their place.
#include <QAbstractPrintDialog>
#include <QPageSetupDialog>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>

#include <algorithm>
#include <mutex>
#include <utility>

#include "plat/print.h"
#include "window_access.h"
#include "window_impl.h"

namespace plat {
namespace {

// Turns a print request into a result and, if asked, a printer DC. An installed handler answers
// first; without one, run_dialog shows Qt's dialog through OnUi and choice_of reads the printer
// back into a PrinterChoice. The mutex guards g_handler, which may be replaced while another
// thread prints.
std::mutex g_mutex;
PrintDialogHandler g_handler;

// The paper and the queue the user chose in the dialog.
PrinterChoice choice_of(const QPrinter& printer) {
    PrinterChoice c;
    // An instance ("queue/instance") only names saved options of its queue.
    c.queue = printer.printerName().section(QLatin1Char('/'), 0, 0).toLocal8Bit().toStdString();
    QPageLayout layout = printer.pageLayout();
    // The full rectangle follows the orientation: landscape A4 gives about 842 by 595 points, so
    // the choice carries no separate orientation.
    QRectF full = layout.fullRectPoints();
    c.pageWidthPt = full.width();
    c.pageHeightPt = full.height();
    QMarginsF m = layout.marginsPoints();
    // One value serves all four sides, so the widest margin wins: 18, 18, 36 and 18 points give
    // 36.
    c.marginPt = std::max(std::max(m.left(), m.right()), std::max(m.top(), m.bottom()));
    c.copies = printer.copyCount();
    return c;
}

// The real dialogs; false when cancelled.
bool run_dialog(const PrintDialogRequest& r, PrinterChoice* choice) {
    QPrinter printer(QPrinter::HighResolution);
    QPrinterInfo def = QPrinterInfo::defaultPrinter();
    // front() needs a non-empty list; PrintDlg tests for that before it calls here.
    printer.setPrinterName(def.isNull() ? QPrinterInfo::availablePrinterNames().front() : def.printerName());
    QWidget* owner = qt::TopLevelWidget(r.owner);
    if (r.flags & kPrintSetup) {
        QPageSetupDialog d(&printer, owner);
        return d.exec() == QDialog::Accepted;
    }
    if (r.copies > 1) printer.setCopyCount(r.copies);
    QPrintDialog d(&printer, owner);
    // Bits are only cleared from the dialog's own options, so whatever the request does not
    // mention keeps Qt's default.
    QAbstractPrintDialog::PrintDialogOptions options = d.options();
    if (r.flags & kPrintNoPageNums) options &= ~(QAbstractPrintDialog::PrintPageRange | QAbstractPrintDialog::PrintCurrentPage);
    if (r.flags & kPrintNoSelection) options &= ~QAbstractPrintDialog::PrintSelection;
    if (r.flags & kPrintNoPrintToFile) options &= ~QAbstractPrintDialog::PrintToFile;
    d.setOptions(options);
    if (d.exec() != QDialog::Accepted) return false;
    *choice = choice_of(printer);
    // Acceptance without a queue name counts as cancelled, because choice_of fills in no file and
    // CreatePrinterDC needs one of the two.
    return !choice->queue.empty();
}

}  // namespace

PrintDialogResult PrintDlg(const PrintDialogRequest& r, PrinterDC** dc) {
    if (dc != nullptr) *dc = nullptr;
    PrintDialogHandler handler;
    {
        std::lock_guard<std::mutex> lock(g_mutex);
        // Copied under the lock but called after its release, so a handler may itself call
        // SetPrintDialogHandler without a deadlock.
        handler = g_handler;
    }
    PrinterChoice choice;
    if (handler) {
        if (!handler(r, &choice)) return PrintDialogResult::Cancelled;
    } else {
        // The choice comes back with the result: the request must not write into this frame.
        using Outcome = std::pair<PrintDialogResult, PrinterChoice>;
        // Capturing by value copies the whole request, although r is a reference.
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
    // A handler may accept and still leave both queue and file empty; that gives no DC and is
    // reported as NoPrinter.
    return *dc != nullptr ? PrintDialogResult::Ok : PrintDialogResult::NoPrinter;
}

void SetPrintDialogHandler(PrintDialogHandler h) {
    std::lock_guard<std::mutex> lock(g_mutex);
    g_handler = std::move(h);
}

}  // namespace plat
