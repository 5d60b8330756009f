// SPDX-License-Identifier: GPL-3.0-or-later
#include "print_system.h"

#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <thread>

#include "app_fixture.h"
#include "plat/print.h"
#include "plat/testing.h"
#include "plat/window.h"
#include "print_fixture.h"
#include "temp_files.h"
#include "ui/frame.h"

namespace fs = std::filesystem;

namespace printfix {

// Runs a private cupsd in a scratch directory and hands the tests the PDF files its queues write.
// One PrintSystem, reached through g_system, serves the whole suite: SetUp writes the
// configuration, points the clients at the socket, starts the scheduler and then adds the queues.
// A reason left in `unavailable` makes each test skip, or fail under CI. TearDown goes the other
// way: queues first, while the scheduler still answers, then the process, then the files.
PrintSystem* g_system = nullptr;
const plat::LocalTime kFixedTime{.year = 2026, .month = 3, .day = 7, .hour = 9, .minute = 5, .second = 4, .zone = {}};

namespace {

// cups-pdf's own PPD with one more paper, 100 x 60 mm labels, as the default.
std::string label_ppd(const fs::path& dir) {
    // The part before the slash is the paper's name in the PPD, the part after it the text shown
    // to users. Sizes are in points: 100 mm / 25.4 * 72 is about 283, and 60 mm about 170. The
    // imageable area 6 6 277 164 leaves 6 points on each side (283 - 6, 170 - 6).
    const char* const label = "Label/Label 100x60mm: ";
    const std::string code = std::string("\"<</PageSize[283 170]/ImagingBBox null>>setpagedevice\"");
    const struct {
        std::string from, to;
    } defaults[] = {
        {"*DefaultPageSize: A4", "*DefaultPageSize: Label\n*PageSize " + (label + code)},
        {"*DefaultPageRegion: A4", "*DefaultPageRegion: Label\n*PageRegion " + (label + code)},
        {"*DefaultImageableArea: A4", "*DefaultImageableArea: Label\n*ImageableArea " + std::string(label) + "\"6 6 277 164\""},
        {"*DefaultPaperDimension: A4", "*DefaultPaperDimension: Label\n*PaperDimension " + std::string(label) + "\"283 170\""},
    };
    std::string ppd = docfix::ReadBytes("/usr/share/ppd/cups-pdf/CUPS-PDF_opt.ppd");
    for (const auto& d : defaults) {
        // Only the first match is replaced, and a keyword that is not found leaves the text as it
        // is. The line break after the old "A4" remains and ends the inserted choice line.
        const size_t at = ppd.find(d.from);
        if (at != std::string::npos) ppd.replace(at, d.from.size(), d.to);
    }
    docfix::WriteBytes(dir / "label.ppd", ppd);
    return (dir / "label.ppd").string();
}

}  // namespace

// With -f cupsd stays in the foreground, so `daemon` is the scheduler itself and not a parent that
// exits. A spawned process does not answer at once, hence the polling, for up to 60 seconds. On
// false `daemon` may still be set; Stop cleans it up.
bool PrintSystem::Start() {
    daemon = plat::SpawnProcess("/usr/sbin/cupsd",
                                {"-f", "-c", (dir / "cupsd.conf").string(), "-s", (dir / "cups-files.conf").string()});
    if (daemon == nullptr) return false;
    auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    std::string said;
    while (std::chrono::steady_clock::now() < end) {
        if (Shell("lpstat -h '" + socket() + "' -r", &said) == 0 && said.find("scheduler is running") != std::string::npos)
            return true;
        // A scheduler that has exited, for example over a bad configuration, will never answer, so
        // the rest of the minute is not waited out.
        if (plat::ProcessEnded(daemon)) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return false;
}

// Asks with SIGTERM first and kills only if the process outlasts the wait. Clearing `daemon` makes
// a second call do nothing and tells ReachAt and TearDown that no scheduler is there to talk to.
void PrintSystem::Stop() {
    if (daemon == nullptr) return;
    Shell("kill -TERM " + std::to_string(plat::ProcessId(daemon)));
    if (plat::WaitForProcess(daemon, 60000) != plat::WaitResult::Signaled) plat::KillProcess(daemon);
    plat::CloseProcess(daemon);
    daemon = nullptr;
}

void PrintSystem::ReachAt(const std::string& where) {
    server = where;
    setenv("CUPS_SERVER", where.c_str(), 1);
    // A connection of ours asks for the print system anew, and with it the
    // print dialog's list of printers looks there too.
    if (daemon != nullptr) plat::QueueAcceptsJobs(queue);
}

// After -p, -E enables the queue and lets it accept jobs; before -p it would ask for encryption
// instead. `instance` in the device URI selects the cups-pdf-<instance>.conf that SetUp writes.
// The queues share one instance and so one output directory, which is why WaitForPdf need not know
// the queue.
bool PrintSystem::AddQueue(const std::string& name, const std::string& ppd, const std::string& instance) {
    std::string said;
    // pdftocairo keeps the text of the pages readable in the PDF that cups-pdf writes.
    if (Shell("lpadmin -p " + name + " -E -v cups-pdf:/" + instance + " -P '" + ppd +
                  "' -o pdftops-renderer-default=pdftocairo",
              &said) != 0)
        return Fail("lpadmin: " + said);
    return true;
}

bool PrintSystem::SetUp() {
    if (geteuid() != 0) return Fail("not root");
    for (const char* f : {"/usr/sbin/cupsd", "/usr/sbin/lpadmin", "/usr/lib/cups/backend/cups-pdf",
                          "/usr/share/ppd/cups-pdf/CUPS-PDF_opt.ppd"})
        if (!fs::exists(f)) return Fail(std::string("no ") + f);
    // mkdtemp fills in the X's in place, so this must be a writable array.
    char name[] = "/tmp/qbxcups.XXXXXX";
    if (mkdtemp(name) == nullptr) return Fail("no scratch directory");
    dir = name;
    // mkdtemp gives access to the owner alone. Others need to pass through this directory to reach
    // tmp below it.
    fs::permissions(dir, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec | fs::perms::others_read |
                             fs::perms::others_exec);
    for (const char* d : {"etc/ppd", "spool", "cache", "state", "log", "out"}) fs::create_directories(dir / d);
    // Filters run as the unprivileged user and keep their files here.
    fs::create_directories(dir / "tmp");
    fs::permissions(dir / "tmp", fs::perms::all | fs::perms::sticky_bit);
    const std::string d = dir.string();
    docfix::WriteBytes(dir / "cups-files.conf", "ServerRoot " + d + "/etc\nRequestRoot " + d + "/spool\nCacheDir " + d +
                                                    "/cache\nStateDir " + d + "/state\nTempDir " + d +
                                                    "/tmp\nErrorLog " + d + "/log/error_log\nAccessLog " + d +
                                                    "/log/access_log\nPageLog " + d + "/log/page_log\n");
    // abort-job drops a job that fails instead of keeping it queued, where WaitForPdf would wait
    // on it until its time is up.
    docfix::WriteBytes(dir / "cupsd.conf", "Listen " + socket() +
                                               "\nLogLevel warn\nBrowsing No\nWebInterface No\n"
                                               "DirtyCleanInterval 0\nErrorPolicy abort-job\n"
                                               "<Location />\n  Order allow,deny\n  Allow all\n</Location>\n"
                                               "<Policy default>\n  <Limit All>\n    Order deny,allow\n  </Limit>\n"
                                               "</Policy>\n"
                                               // A queue that says it takes jobs and then refuses to create them.
                                               "<Policy nojobs>\n  <Limit Create-Job Print-Job Validate-Job>\n"
                                               "    AuthType Default\n    Require user qbx-no-such-user\n"
                                               "    Order deny,allow\n  </Limit>\n"
                                               "  <Limit All>\n    Order deny,allow\n  </Limit>\n</Policy>\n");
    // Has to come before the lpadmin calls, which name no server and follow CUPS_SERVER. `daemon`
    // is still null, so no connection is tried yet.
    ReachAt(socket());
    if (!Start()) return Fail("cupsd did not start: " + docfix::ReadBytes(dir / "log/error_log"));
    // /etc/cups is shared by the whole machine; the process id keeps the file names of
    // simultaneous runs apart.
    const std::string instance = "qbx" + std::to_string(getpid());
    pdfConf = "/etc/cups/cups-pdf-" + instance + ".conf";
    docfix::WriteBytes(pdfConf, "Out " + out().string() + "\nAnonDirName " + out().string() + "\nLabel 0\n");
    // The chain stops at the first step that fails. The nojobs policy can be given only to a queue
    // that exists, and the last step makes the A4 queue the default.
    return AddQueue(queue, "/usr/share/ppd/cups-pdf/CUPS-PDF_opt.ppd", instance) &&
           AddQueue(labelQueue, label_ppd(dir), instance) &&
           AddQueue(deniedQueue, "/usr/share/ppd/cups-pdf/CUPS-PDF_opt.ppd", instance) &&
           Shell("lpadmin -p " + deniedQueue + " -o printer-op-policy=nojobs") == 0 && Shell("lpadmin -d " + queue) == 0;
}

bool PrintSystem::Fail(const std::string& why) {
    unavailable = why;
    return false;
}

// Copes with a SetUp that stopped at any point: no scheduler, no pdfConf or no dir skips the
// matching step. pdfConf lies outside dir, so it is removed by itself.
void PrintSystem::TearDown() {
    if (daemon != nullptr) {
        // A test may have pointed the clients elsewhere; cancel and lpadmin must reach this
        // scheduler again.
        ReachAt(socket());
        for (const std::string& q : {queue, labelQueue, deniedQueue}) {
            Shell("cancel -a " + q);
            Shell("lpadmin -x " + q);
        }
    }
    Stop();
    if (!pdfConf.empty()) fs::remove(pdfConf);
    std::error_code ec;
    if (!dir.empty()) fs::remove_all(dir, ec);
    unsetenv("CUPS_SERVER");
}

std::string PrintSystem::Jobs() {
    std::string jobs;
    Shell("lpstat -h '" + socket() + "' -o", &jobs);
    return jobs;
}

// Looks for a file only once no job is listed, as a PDF found earlier could still be half written.
// It returns the first .pdf it meets, so files of an earlier job must be removed before the next
// one. After three minutes the path is empty.
fs::path PrintSystem::WaitForPdf() {
    auto end = std::chrono::steady_clock::now() + std::chrono::minutes(3);
    while (std::chrono::steady_clock::now() < end) {
        if (Jobs().empty())
            for (const auto& e : fs::directory_iterator(out()))
                if (e.path().extension() == ".pdf") return e.path();
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
    }
    return {};
}

void PrintSystem::RemovePdfs() {
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(out(), ec)) fs::remove(e.path());
}

void CupsPrinting::SetUpTestSuite() {
    g_system = new PrintSystem;
    // The result is not needed here: each test's SetUp reads `unavailable`.
    g_system->SetUp();
}

void CupsPrinting::TearDownTestSuite() {
    g_system->TearDown();
    delete g_system;
    g_system = nullptr;
}

void CupsPrinting::SetUp() {
    if (!g_system->unavailable.empty()) {
        const char* ci = std::getenv("CI");
        // FAIL and GTEST_SKIP both return from SetUp and keep the test body from running, but
        // TearDown still runs; hence its own check of `unavailable`.
        if (ci != nullptr && std::string(ci) == "true") FAIL() << "no print system to test: " << g_system->unavailable;
        GTEST_SKIP() << "no print system to test: " << g_system->unavailable;
    }
    docfix::StartFrameOnce();
    docfix::ResetDocument();
    plat::SetLocalTimeOverride(&kFixedTime);
    // The dialog is answered with the A4 queue by default; a test that wants the real dialog
    // clears the handler.
    plat::PrinterChoice c;
    c.queue = g_system->queue;
    AnswerPrintDialogs(c);
}

void CupsPrinting::TearDown() {
    plat::SetLocalTimeOverride(nullptr);
    plat::SetPrintDialogHandler(nullptr);
    if (g_system->unavailable.empty()) {
        // The scheduler outlives the test, so the server address, pending jobs and PDF files must
        // not carry over to the next one.
        g_system->ReachAt(g_system->socket());
        EXPECT_TRUE(plat::IsWindowEnabled(hGlobalWnd));
        EXPECT_EQ(g_system->Jobs(), "") << "no job is left queued";
        g_system->RemovePdfs();
    }
}

}  // namespace printfix
