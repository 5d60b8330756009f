// SPDX-License-Identifier: GPL-3.0-or-later
#include "printer_choice.h"

#include <QPageLayout>
#include <QPrintEngine>
#include <QPrinter>
#include <QStringList>

#include <algorithm>
#include <string>

namespace plat::qt {
namespace {

// Where Qt's CUPS engine keeps the job options its print dialog chose
// (page set, pages per sheet, the Properties choices) as name, value pairs.
constexpr auto kCupsOptionsProperty = QPrintEngine::PrintEnginePropertyKey(0xfe00);

std::string text(const QString& s) { return s.toUtf8().toStdString(); }

// The dialog's choices that the print system carries out for us: we send
// one document of our own, so none of them reaches it any other way.
decltype(PrinterChoice::jobOptions) job_options_of(const QPrinter& printer) {
    decltype(PrinterChoice::jobOptions) options;
    QPrintEngine* engine = printer.printEngine();
    const QStringList pairs = engine != nullptr ? engine->property(kCupsOptionsProperty).toStringList() : QStringList();
    for (qsizetype i = 0; i + 1 < pairs.size(); i += 2)
        if (!pairs[i].isEmpty()) options.emplace_back(text(pairs[i]), text(pairs[i + 1]));
    if (printer.pageOrder() == QPrinter::LastPageFirst) options.emplace_back("outputorder", "reverse");
    if (printer.duplex() == QPrinter::DuplexLongSide) options.emplace_back("sides", "two-sided-long-edge");
    if (printer.duplex() == QPrinter::DuplexShortSide) options.emplace_back("sides", "two-sided-short-edge");
    if (printer.copyCount() > 1)
        options.emplace_back("multiple-document-handling", printer.collateCopies()
                                                               ? "separate-documents-collated-copies"
                                                               : "separate-documents-uncollated-copies");
    return options;
}

}  // namespace

PrinterChoice ChoiceOf(const QPrinter& printer) {
    PrinterChoice c;
    // An instance ("queue/instance") only names saved options of its queue.
    c.queue = printer.printerName().section(QLatin1Char('/'), 0, 0).toLocal8Bit().toStdString();
    QPageLayout layout = printer.pageLayout();
    QRectF full = layout.fullRectPoints();
    c.pageWidthPt = full.width();
    c.pageHeightPt = full.height();
    QMarginsF m = layout.marginsPoints();
    c.marginPt = std::max(std::max(m.left(), m.right()), std::max(m.top(), m.bottom()));
    c.copies = printer.copyCount();
    c.jobOptions = job_options_of(printer);
    return c;
}

}  // namespace plat::qt
