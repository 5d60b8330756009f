// SPDX-License-Identifier: GPL-3.0-or-later
// Printer device contexts: pages drawn with QPainter into a PDF document
// (QPdfWriter) held in memory, then either sent to a print queue or saved
// in place of the chosen PDF file.
#include <QBuffer>
#include <QByteArray>
#include <QFont>
#include <QFontMetrics>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QStringDecoder>

#include <algorithm>
#include <memory>
#include <string>

#include "cups_job.h"
#include "cups_reply.h"
#include "plat/error.h"
#include "plat/file_replace.h"
#include "plat/print.h"
#include "test_seams.h"

namespace plat {

// Paints pages into a PDF held in memory and, once it is complete, sends it to a queue or writes
// it to a file. StartDoc takes a DC from Idle to Open, and the document ends in Done or Aborted;
// as StartDoc accepts only Idle, a DC serves one document. Page calls, TextOut and the sending all
// pass through keep_going, which consults the abort procedure. The painter draws on the writer,
// the writer fills the buffer and the buffer fills the byte array, so they must be released in
// that order.
struct PrinterDC {
    PrinterChoice choice;
    QPageLayout layout;
    QFont font;
    AbortProc abortProc = nullptr;
    // Done covers failure as well as success; only Aborted makes later calls answer kSpAppAbort.
    enum class State { Idle, Open, Done, Aborted } state = State::Idle;
    std::string docName;
    QByteArray document;  // the PDF document being written
    std::unique_ptr<QBuffer> buffer;
    std::unique_ptr<QPdfWriter> writer;
    std::unique_ptr<QPainter> painter;
    std::unique_ptr<qt::CupsJob> job;
    // Counts started pages; zero also tells StartPage that the painter has not begun.
    int pages = 0;
    bool inPage = false;
    bool sending = false;  // the job's Send is reading the document: it cancels by itself
};

namespace {

constexpr int kDotsPerInch = 300;
constexpr int kFontPoints = 10;

QPageLayout layout_for(const PrinterChoice& c) {
    // Both dimensions must be positive, else the page is A4. ExactMatch keeps Qt from swapping a
    // nearly standard size for the standard one.
    QPageSize size = c.pageWidthPt > 0 && c.pageHeightPt > 0
                         ? QPageSize(QSizeF(c.pageWidthPt, c.pageHeightPt), QPageSize::Point, QString(),
                                     QPageSize::ExactMatch)
                         : QPageSize(QPageSize::A4);
    double m = c.marginPt >= 0 ? c.marginPt : 0;
    // Portrait fits landscape paper too, since such a choice already arrives wider than high.
    return QPageLayout(size, QPageLayout::Portrait, QMarginsF(m, m, m, m), QPageLayout::Point);
}

// A PDF file is saved as a whole when the document ends; one that could
// not be saved there (no directory, not a regular file, a directory we
// may not write in) cannot start.
bool pdf_target_usable(const std::string& path) {
    plat::SaveTarget t = plat::ExamineSaveTarget(path);
    return (t == plat::SaveTarget::Absent || t == plat::SaveTarget::Regular) && plat::CanCreateBeside(path);
}

// Drops everything of the document: its pages, its file and its job.
void discard(PrinterDC* dc) {
    // A painter must end before its device is destroyed. Each step here tolerates what is already
    // gone, so DeletePrinterDC can call this after EndDoc or on an idle DC.
    if (dc->painter && dc->painter->isActive()) dc->painter->end();
    dc->painter.reset();
    dc->writer.reset();
    dc->buffer.reset();
    dc->document.clear();
    if (dc->job) dc->job->Cancel();
    dc->job.reset();
    dc->inPage = false;
}

// Asks the abort procedure; a No cancels the job.
bool keep_going(PrinterDC* dc) {
    if (dc->state != PrinterDC::State::Open) return false;
    if (dc->abortProc != nullptr && dc->abortProc(dc, 0) == 0) {
        // While Send is reading, the bytes and the job must stay alive, so only the state changes
        // here; EndDoc discards them after Send has returned.
        if (!dc->sending) discard(dc);
        dc->state = PrinterDC::State::Aborted;
    }
    // The state is read afresh because the procedure is given the DC and may have ended the
    // document itself.
    return dc->state == PrinterDC::State::Open;
}

int stopped_result(const PrinterDC* dc) { return dc->state == PrinterDC::State::Aborted ? kSpAppAbort : kSpError; }

// Bytes as the coding says; a name that is no valid UTF-8 reads as Latin-1.
QString decoded(const std::string& text, TextCoding coding) {
    const auto size = static_cast<qsizetype>(text.size());
    if (coding == TextCoding::Utf8) {
        QStringDecoder utf8(QStringDecoder::Utf8);
        QString s = utf8(QByteArrayView(text.data(), size));
        if (!utf8.hasError()) return s;
    }
    return QString::fromLatin1(text.data(), size);
}

void record_call(const char* call) {
    if (auto recorder = seams::printerCallRecorder.load()) recorder(call);
}

// A failure of the system (not of the print system): its own text.
void system_failed() { qt::SetLastPrintError(plat::ErrorText(plat::GetLastError())); }

int fail(PrinterDC* dc) {
    discard(dc);
    // Done rather than Idle, so a DC that failed cannot be started again.
    dc->state = PrinterDC::State::Done;
    return kSpError;
}

}  // namespace

PrinterDC* CreatePrinterDC(const PrinterChoice& c) {
    if (c.queue.empty() && c.pdfFile.empty()) return nullptr;
    auto* dc = new PrinterDC;
    dc->choice = c;
    dc->layout = layout_for(c);
    dc->font = QFont(QStringLiteral("Cour"));
    dc->font.setStyleHint(QFont::TypeWriter);
    // Adding 36, half of 72, rounds to the nearest pixel: (3000 + 36) / 72 gives 42, where 3000 /
    // 72 would give 41. A size in pixels makes QFontMetrics measure in page dots, whatever the
    // resolution of the display.
    dc->font.setPixelSize((kFontPoints * kDotsPerInch + 36) / 72);
    return dc;
}

bool DeletePrinterDC(PrinterDC* dc) {
    if (dc == nullptr) return false;
    discard(dc);
    delete dc;
    return true;
}

bool SetAbortProc(PrinterDC* dc, AbortProc proc) {
    if (dc == nullptr) return false;
    dc->abortProc = proc;
    return true;
}

int StartDoc(PrinterDC* dc, const std::string& docName) {
    if (dc == nullptr || dc->state != PrinterDC::State::Idle) return kSpError;
    dc->docName = docName;
    qt::SetLastPrintError("");
    if (!dc->choice.queue.empty()) {
        dc->job = std::make_unique<qt::CupsJob>();
        if (!dc->job->Create(dc->choice.queue, docName, dc->choice.copies, dc->choice.jobOptions)) return fail(dc);
    }
    if (dc->choice.queue.empty() && !pdf_target_usable(dc->choice.pdfFile)) {
        system_failed();
        return fail(dc);
    }
    dc->buffer = std::make_unique<QBuffer>(&dc->document);
    if (!dc->buffer->open(QIODevice::WriteOnly)) return fail(dc);
    dc->writer = std::make_unique<QPdfWriter>(dc->buffer.get());
    dc->writer->setResolution(kDotsPerInch);
    dc->writer->setPageLayout(dc->layout);
    dc->writer->setTitle(decoded(docName, TextCoding::Utf8));
    dc->writer->setCreator(QStringLiteral("Quobrix"));
    dc->painter = std::make_unique<QPainter>();
    dc->state = PrinterDC::State::Open;
    return dc->job ? dc->job->id() : 1;
}

int StartPage(PrinterDC* dc) {
    if (dc == nullptr) return kSpError;
    record_call("StartPage");
    if (!keep_going(dc)) return stopped_result(dc);
    if (dc->pages == 0) {
        // The painter's start is the first page.
        if (!dc->painter->begin(dc->writer.get())) return fail(dc);
    } else if (!dc->writer->newPage()) {
        return fail(dc);
    }
    dc->painter->setFont(dc->font);
    dc->painter->setPen(Qt::black);
    ++dc->pages;
    dc->inPage = true;
    return 1;
}

int EndPage(PrinterDC* dc) {
    if (dc == nullptr) return kSpError;
    record_call("EndPage");
    if (!keep_going(dc)) return stopped_result(dc);
    if (!dc->inPage) return kSpError;
    dc->inPage = false;
    return 1;
}

int EndDoc(PrinterDC* dc) {
    record_call("EndDoc");
    if (dc == nullptr || dc->state != PrinterDC::State::Open) return dc != nullptr ? stopped_result(dc) : kSpError;
    if (dc->pages == 0) {
        // Nothing was printed: no empty document goes anywhere.
        discard(dc);
        dc->state = PrinterDC::State::Done;
        return 1;
    }
    bool written = dc->painter->end();
    dc->painter.reset();
    dc->writer.reset();
    dc->buffer.reset();
    if (!written) return fail(dc);
    if (dc->job) {
        dc->sending = true;
        qt::CupsJob::Sent sent = dc->job->Send(dc->document.constData(), static_cast<size_t>(dc->document.size()),
                                               dc->docName, [dc] { return keep_going(dc); });
        dc->sending = false;
        if (sent == qt::CupsJob::Sent::Cancelled) {
            discard(dc);
            return kSpAppAbort;
        }
        if (sent == qt::CupsJob::Sent::Failed) return fail(dc);
    } else if (!plat::ReplaceFile(dc->choice.pdfFile, dc->document.constData(),
                                  static_cast<size_t>(dc->document.size()), nullptr)) {
        system_failed();
        return fail(dc);
    }
    discard(dc);
    dc->state = PrinterDC::State::Done;
    return 1;
}

int AbortDoc(PrinterDC* dc) {
    if (dc == nullptr) return kSpError;
    record_call("AbortDoc");
    discard(dc);
    dc->state = PrinterDC::State::Aborted;
    return 1;
}

int GetDeviceCaps(PrinterDC* dc, DeviceCap cap) {
    if (dc == nullptr) return 0;
    // The page less its margins, in dots: 612 by 792 points with margins of 36 give 2550 - 300 =
    // 2250 by 3300 - 300 = 3000.
    QRect r = dc->layout.paintRectPixels(kDotsPerInch);
    switch (cap) {
        case DeviceCap::HorzRes: return r.width();
        case DeviceCap::VertRes: return r.height();
        case DeviceCap::LogPixelsY: return kDotsPerInch;
    }
    return 0;
}

TextMetrics GetTextMetrics(PrinterDC* dc) {
    TextMetrics m;
    if (dc == nullptr) return m;
    QFontMetrics fm(dc->font);
    m.ascent = fm.ascent();
    m.descent = fm.descent();
    m.height = m.ascent + m.descent;
    m.externalLeading = fm.leading() > 0 ? fm.leading() : 0;
    if (const int leading = seams::printerFontLeading.load(); leading >= 0) m.externalLeading = leading;
    m.aveCharWidth = fm.averageCharWidth();
    m.maxCharWidth = fm.maxWidth();
    m.variablePitch = !QFontInfo(dc->font).fixedPitch();
    return m;
}

bool TextOut(PrinterDC* dc, int x, int y, const std::string& text, TextCoding coding) {
    if (dc == nullptr || !keep_going(dc) || !dc->inPage) return false;
    QFontMetrics fm(dc->font);
    QString s = decoded(text, coding);
    // Cut after the last character that ends inside the printable width.
    const int room = dc->layout.paintRectPixels(kDotsPerInch).width() - x;
    if (fm.horizontalAdvance(s) > room) {
        // Fixed pitch: the average width says nearly where the cut lies.
        qsizetype keep = std::min<qsizetype>(s.size(), std::max(0, room) / std::max(1, fm.averageCharWidth()) + 1);
        while (keep > 0 && fm.horizontalAdvance(s.left(keep)) > room) --keep;
        s.truncate(keep);
    }
    dc->painter->drawText(QPoint(x, y + fm.ascent()), s);
    return true;
}

int GetTextExtent(PrinterDC* dc, const std::string& text, TextCoding coding) {
    if (dc == nullptr) return 0;
    return QFontMetrics(dc->font).horizontalAdvance(decoded(text, coding));
}

}  // namespace plat
