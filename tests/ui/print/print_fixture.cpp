// SPDX-License-Identifier: GPL-3.0-or-later
#include "print_fixture.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <chrono>
#include <filesystem>
#include <mutex>
#include <sstream>
#include <thread>

#include "plat/process.h"
#include "plat/uithread.h"
#include "temp_files.h"

namespace printfix {
namespace {
// Gives the printing tests their hands and eyes: canned dialog answers, shell commands, PDF and
// picture readers, and steps run inside a job. PdfPages and DarkestInRect go through Shell and
// read its captured output. Dialog requests gather in g_requests under g_mutex until they are
// taken. DuringJob polls from a worker thread but runs its step on the user-interface thread, so
// Wait() belongs on that thread, after the command that printed.
std::mutex g_mutex;
std::vector<plat::PrintDialogRequest> g_requests;
}  // namespace

void AnswerPrintDialogs(const plat::PrinterChoice& choice, bool confirm) {
    // Both values are copied into the handler, which outlives this call.
    plat::SetPrintDialogHandler([choice, confirm](const plat::PrintDialogRequest& r, plat::PrinterChoice* out) {
        std::lock_guard<std::mutex> lock(g_mutex);
        g_requests.push_back(r);
        *out = choice;
        return confirm;
    });
}

std::vector<plat::PrintDialogRequest> TakePrintDialogRequests() {
    std::lock_guard<std::mutex> lock(g_mutex);
    std::vector<plat::PrintDialogRequest> out;
    out.swap(g_requests);
    return out;
}

std::string ShortDir() {
    static std::vector<std::string> made;
    // Declared after `made` and so destroyed before it: the list is still there when the
    // directories are removed.
    static const struct Cleanup {
        ~Cleanup() {
            for (const std::string& dir : made) std::filesystem::remove_all(dir);
        }
    } cleanup;
    char name[] = "/tmp/qbx-print-XXXXXX";
    if (mkdtemp(name) == nullptr) return {};
    made.push_back(name);
    return name;
}

int Shell(const std::string& command, std::string* out) {
    std::filesystem::path dir = docfix::FreshDir("shell");
    // The redirection binds to the last command only, so a list such as "a; b" has to be grouped
    // for all of its output to be caught.
    std::string cmd = command + " > '" + (dir / "out").string() + "' 2>&1";
    plat::Process* p = plat::SpawnProcess("/bin/sh", {"-c", cmd});
    // No shell was started: the result is -1 and *out keeps its old value.
    if (p == nullptr) return -1;
    plat::WaitForProcess(p, 120000);
    int status = plat::ProcessExitCode(p);
    plat::CloseProcess(p);
    if (out != nullptr) *out = docfix::ReadBytes(dir / "out");
    return status;
}

std::vector<Page> PdfPages(const std::string& path) {
    std::string text;
    EXPECT_EQ(Shell("pdftotext -layout '" + path + "' -", &text), 0) << text;
    std::vector<Page> pages;
    std::stringstream all(text);
    std::string pageText;
    // pdftotext ends each page with a form feed.
    while (std::getline(all, pageText, '\f')) {
        Page page;
        std::stringstream lines(pageText);
        std::string line;
        while (std::getline(lines, line)) {
            // For a line of blanks find_last_not_of gives npos, and npos + 1 is 0, so the whole
            // line is erased.
            line.erase(line.find_last_not_of(' ') + 1);
            page.push_back(line);
        }
        while (!page.empty() && page.back().empty()) page.pop_back();
        // Pages without text are left out, so an index counts only pages that have some.
        if (!page.empty()) pages.push_back(page);
    }
    return pages;
}

double DarkestInRect(const std::string& png, const plat::Rect& r) {
    std::string out;
    // Left 10, top 20, right 110, bottom 50 gives "100x30+10+20".
    std::string crop = std::to_string(r.right - r.left) + "x" + std::to_string(r.bottom - r.top) + "+" +
                       std::to_string(r.left) + "+" + std::to_string(r.top);
    if (Shell("convert '" + png + "' -crop " + crop + " +repage -colorspace Gray -format '%[fx:minima]' info:", &out) != 0)
        return -1;
    return std::atof(out.c_str());
}

int PrinterTextHeight() {
    plat::PrinterChoice c;
    c.pdfFile = "/nonexistent/measure.pdf";
    plat::PrinterDC* dc = plat::CreatePrinterDC(c);
    plat::TextMetrics tm = plat::GetTextMetrics(dc);
    plat::DeletePrinterDC(dc);
    return tm.height + tm.externalLeading;
}

plat::PrinterChoice PdfWithRows(const std::string& path, int rows) {
    plat::PrinterChoice c;
    c.pdfFile = path;
    // Counted twice below, for top and bottom. With a line height of 50 device units, 60 rows need
    // 36 + 60.5 * 50 * 0.24 = 762 points.
    c.marginPt = 18;
    c.pageWidthPt = 595;
    // Half a row to spare: the printable height divided by the line height gives `rows`.
    c.pageHeightPt = 2 * c.marginPt + (rows + 0.5) * PrinterTextHeight() * 72.0 / 300.0;
    return c;
}

struct DuringJob::State {
    std::function<bool()> step;
    std::atomic<bool> stop{false}, finished{false}, did{false};
    std::thread worker;
};

DuringJob::DuringJob(std::function<bool()> step) : s_(new State) {
    s_->step = std::move(step);
    s_->worker = std::thread([s = s_] {
        auto end = std::chrono::steady_clock::now() + std::chrono::minutes(2);
        while (!s->stop && std::chrono::steady_clock::now() < end) {
            bool done = false;
            // `done` is captured by reference and read next, so this relies on the call returning
            // only after the step has run.
            plat::RunOnUiThread([&] { done = s->step(); });
            if (done) {
                s->did = true;
                break;
            }
            // At once again: the job goes on between two of our turns.
            std::this_thread::yield();
        }
        // Set last, so that Wait() stops serving requests only when the worker needs no more of
        // them.
        s->finished = true;
    });
}

bool DuringJob::Wait() {
    // False on a second call, so the destructor can call Wait() again after a test has done so.
    if (s_->worker.joinable()) {
        s_->stop = true;
        // The worker's last request is served here, where no job runs.
        while (!s_->finished) {
            // Joining at once could hang, with the worker waiting for this thread. The step may
            // therefore run once more after the job, and has to check for itself that a job is
            // running.
            plat::ServeUiRequests();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        s_->worker.join();
    }
    return s_->did;
}

DuringJob::~DuringJob() {
    // The worker uses *s_ until it is joined, so the delete must come second.
    Wait();
    delete s_;
}

}  // namespace printfix
