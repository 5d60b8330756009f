// Printer device contexts: pages drawn with QPainter into a PDF document
// (QPdfWriter) on a file descriptor of our own, then either sent to a
// print queue or put in place of the chosen PDF file.
#include <QFile>
#include <QFont>
#include <QFontMetrics>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "cups_job.h"
#include "plat/print.h"

namespace plat {

struct PrinterDC {
    PrinterChoice choice;
    QPageLayout layout;
    QFont font;
    AbortProc abortProc = nullptr;
    enum class State { Idle, Open, Done, Aborted } state = State::Idle;
    std::string docName;
    int fd = -1;               // the PDF document being written
    std::string tempPath;      // a PDF file's new version, beside it, until it replaces it
    std::unique_ptr<QFile> file;
    std::unique_ptr<QPdfWriter> writer;
    std::unique_ptr<QPainter> painter;
    std::unique_ptr<qt::CupsJob> job;
    int pages = 0;
    bool inPage = false;
    bool sending = false;  // the job's Send is reading fd: it cancels by itself
};

namespace {

constexpr int kDotsPerInch = 300;
constexpr int kFontPoints = 10;

QPageLayout layout_for(const PrinterChoice& c) {
    QPageSize size = c.pageWidthPt > 0 && c.pageHeightPt > 0
                         ? QPageSize(QSizeF(c.pageWidthPt, c.pageHeightPt), QPageSize::Point, QString(),
                                     QPageSize::ExactMatch)
                         : QPageSize(QPageSize::A4);
    double m = c.marginPt >= 0 ? c.marginPt : 0;
    return QPageLayout(size, QPageLayout::Portrait, QMarginsF(m, m, m, m), QPageLayout::Point);
}

// The output for the document: an unnamed file for a queue, a new file
// beside the chosen one for a PDF file (never through a link, never
// replacing anything but a regular file).
bool open_output(PrinterDC* dc) {
    if (!dc->choice.queue.empty()) {
        const char* tmp = std::getenv("TMPDIR");
        std::string dir = tmp != nullptr && *tmp != '\0' ? tmp : "/tmp";
        dc->fd = open(dir.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
        if (dc->fd < 0) {
            std::string name = dir + "/quobrix-print-XXXXXX";
            dc->fd = mkostemp(name.data(), O_CLOEXEC);
            if (dc->fd >= 0) unlink(name.c_str());
        }
        return dc->fd >= 0;
    }
    struct stat st {};
    if (lstat(dc->choice.pdfFile.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) return false;
    std::string name = dc->choice.pdfFile + ".XXXXXX";
    dc->fd = mkostemp(name.data(), O_CLOEXEC);
    if (dc->fd < 0) return false;
    fchmod(dc->fd, 0644);
    dc->tempPath = name;
    return true;
}

// Drops everything of the document: its pages, its file and its job.
void discard(PrinterDC* dc) {
    if (dc->painter && dc->painter->isActive()) dc->painter->end();
    dc->painter.reset();
    dc->writer.reset();
    dc->file.reset();
    if (dc->fd >= 0) close(dc->fd);
    dc->fd = -1;
    if (!dc->tempPath.empty()) unlink(dc->tempPath.c_str());
    dc->tempPath.clear();
    if (dc->job) dc->job->Cancel();
    dc->job.reset();
    dc->inPage = false;
}

// Asks the abort procedure; a No cancels the job.
bool keep_going(PrinterDC* dc) {
    if (dc->state != PrinterDC::State::Open) return false;
    if (dc->abortProc != nullptr && dc->abortProc(dc, 0) == 0) {
        if (!dc->sending) discard(dc);
        dc->state = PrinterDC::State::Aborted;
    }
    return dc->state == PrinterDC::State::Open;
}

int stopped_result(const PrinterDC* dc) { return dc->state == PrinterDC::State::Aborted ? kSpAppAbort : kSpError; }

int fail(PrinterDC* dc) {
    discard(dc);
    dc->state = PrinterDC::State::Done;
    return kSpError;
}

// The finished document replaces the chosen file.
bool put_in_place(PrinterDC* dc) {
    if (fsync(dc->fd) != 0 || rename(dc->tempPath.c_str(), dc->choice.pdfFile.c_str()) != 0) return false;
    dc->tempPath.clear();
    return true;
}

}  // namespace

PrinterDC* CreatePrinterDC(const PrinterChoice& c) {
    if (c.queue.empty() && c.pdfFile.empty()) return nullptr;
    auto* dc = new PrinterDC;
    dc->choice = c;
    dc->layout = layout_for(c);
    dc->font = QFont(QStringLiteral("Cour"));
    dc->font.setStyleHint(QFont::TypeWriter);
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
    if (!dc->choice.queue.empty()) {
        dc->job = std::make_unique<qt::CupsJob>();
        if (!dc->job->Create(dc->choice.queue, docName, dc->choice.copies)) return fail(dc);
    }
    if (!open_output(dc)) return fail(dc);
    dc->file = std::make_unique<QFile>();
    if (!dc->file->open(dc->fd, QIODevice::WriteOnly, QFileDevice::DontCloseHandle)) return fail(dc);
    dc->writer = std::make_unique<QPdfWriter>(dc->file.get());
    dc->writer->setResolution(kDotsPerInch);
    dc->writer->setPageLayout(dc->layout);
    dc->writer->setTitle(QString::fromLatin1(docName.c_str()));
    dc->writer->setCreator(QStringLiteral("Quobrix"));
    dc->painter = std::make_unique<QPainter>();
    dc->state = PrinterDC::State::Open;
    return dc->job ? dc->job->id() : 1;
}

int StartPage(PrinterDC* dc) {
    if (dc == nullptr) return kSpError;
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
    if (!keep_going(dc)) return stopped_result(dc);
    if (!dc->inPage) return kSpError;
    dc->inPage = false;
    return 1;
}

int EndDoc(PrinterDC* dc) {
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
    written = written && dc->file->flush() && dc->file->error() == QFileDevice::NoError;
    dc->file.reset();
    if (!written) return fail(dc);
    if (dc->job) {
        dc->sending = true;
        qt::CupsJob::Sent sent = dc->job->Send(dc->fd, dc->docName, [dc] { return keep_going(dc); });
        dc->sending = false;
        if (sent == qt::CupsJob::Sent::Cancelled) {
            discard(dc);
            return kSpAppAbort;
        }
        if (sent == qt::CupsJob::Sent::Failed) return fail(dc);
    } else if (!put_in_place(dc)) {
        return fail(dc);
    }
    discard(dc);
    dc->state = PrinterDC::State::Done;
    return 1;
}

int AbortDoc(PrinterDC* dc) {
    if (dc == nullptr) return kSpError;
    discard(dc);
    dc->state = PrinterDC::State::Aborted;
    return 1;
}

int GetDeviceCaps(PrinterDC* dc, DeviceCap cap) {
    if (dc == nullptr) return 0;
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
    m.aveCharWidth = fm.averageCharWidth();
    m.maxCharWidth = fm.maxWidth();
    m.variablePitch = !QFontInfo(dc->font).fixedPitch();
    return m;
}

bool TextOut(PrinterDC* dc, int x, int y, const std::string& text) {
    if (dc == nullptr || !keep_going(dc) || !dc->inPage) return false;
    QFontMetrics fm(dc->font);
    dc->painter->drawText(QPoint(x, y + fm.ascent()), QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size())));
    return true;
}

}  // namespace plat
