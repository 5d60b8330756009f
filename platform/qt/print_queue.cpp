// SPDX-License-Identifier: GPL-3.0-or-later
// Questions about a print queue asked before a job: what paper the print
// dialog would start from, and whether the queue takes jobs at all.
#include <QLocale>
#include <QPageSize>
#include <QPrinter>
#include <QPrinterInfo>

#include <cups/cups.h>

#include <utility>

#include "cups_reply.h"
#include "plat/print.h"
#include "printer_choice.h"
#include "window_impl.h"

namespace plat {

bool QueueDefaultChoice(const std::string& queue, PrinterChoice* c) {
    using Outcome = std::pair<bool, PrinterChoice>;
    // Returned by value: the request must not write into this frame.
    Outcome o = qt::OnUi(Outcome{false, {}}, [queue] {
        const QPrinterInfo info = QPrinterInfo::printerInfo(QString::fromLocal8Bit(queue.c_str()));
        if (info.isNull()) return Outcome{false, {}};
        QPrinter printer(QPrinter::HighResolution);
        printer.setPrinterName(info.printerName());
        // The dialog starts from the queue's own default paper, even where
        // the queue would also take the paper the printer had before.
        printer.setPageSize(info.defaultPageSize());
        printer.setDuplex(static_cast<QPrinter::DuplexMode>(info.defaultDuplexMode()));
        return Outcome{true, qt::ChoiceOf(printer)};
    });
    if (!o.first) {
        qt::SetLastPrintError("the print system knows no queue " + queue);
        return false;
    }
    *c = o.second;
    return true;
}

bool QueueAcceptsJobs(const std::string& queue) {
    http_t* http = qt::ConnectToPrintSystem();
    if (http == nullptr) return false;
    const qt::QueueState state = qt::AskQueue(http, queue);
    httpClose(http);
    if (!state.known) {
        qt::SetLastPrintError(state.message);
        return false;
    }
    if (!state.accepting) {
        qt::SetLastPrintError("the queue does not accept jobs" + (state.message.empty() ? "" : ": " + state.message));
        return false;
    }
    qt::SetLastPrintError("");
    return true;
}

void LocaleDefaultPaper(double* widthPt, double* heightPt) {
    const bool inches = QLocale::system().measurementSystem() == QLocale::ImperialUSSystem;
    const QSizeF size = QPageSize(inches ? QPageSize::Letter : QPageSize::A4).size(QPageSize::Point);
    *widthPt = size.width();
    *heightPt = size.height();
}

}  // namespace plat
