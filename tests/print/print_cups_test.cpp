// Printing on a real print system: a CUPS scheduler of the test's own (its
// own configuration, spool and socket, so the machine's printers are never
// touched) with a cups-pdf queue that writes the pages it receives as a PDF
// file. Needs root (cupsd and the cups-pdf backend run as root); under CI
// a machine where it cannot run fails the test instead of skipping it.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "app_fixture.h"
#include "plat/localtime.h"
#include "plat/process.h"
#include "plat/sysinfo.h"
#include "plat/window.h"
#include "platform/qt/test_hooks.h"
#include "print_fixture.h"
#include "resources/quobrix/dialogs.h"
#include "resources/quobrix/menu.h"
#include "support/msgbox_recorder.h"
#include "temp_files.h"
#include "ui/frame.h"
#include "ui/printing.h"

namespace fs = std::filesystem;
using printfix::Shell;

namespace {

// Prints through the program's own commands and through its batch mode to a private scheduler,
// then reads back the PDF files that its queue writes. One PrintSystem serves the whole suite: it
// owns the daemon, the scratch directory and the queue, and the CupsPrinting fixture skips or
// fails each test when it could not be set up. CUPS_SERVER in the environment leads the command
// line tools, this process and its child processes to the private socket. Each test has to leave
// the scheduler running, the queue empty and the output directory free of files, because the next
// one starts from there.
const plat::LocalTime kFixedTime{.year = 2026, .month = 3, .day = 7, .hour = 9, .minute = 5, .second = 4, .zone = {}};

// The scheduler, its queue and where the queue puts its PDF files.
struct PrintSystem {
    fs::path dir;           // short, under /tmp: the socket path must fit in 107 bytes
    std::string queue = "qbxpdf";
    std::string pdfConf;    // cups-pdf reads its settings for our queue only from /etc/cups
    // Null before the first Start and after Stop, which is how Stop and TearDown know that there
    // is no scheduler to deal with.
    plat::Process* daemon = nullptr;
    // Empty means that the tests can run; only Fail sets it.
    std::string unavailable;  // why it could not be set up

    fs::path out() const { return dir / "out"; }
    // The configuration listens on this path and CUPS_SERVER names it, so both have to take it
    // from here.
    std::string server() const { return (dir / "cups.sock").string(); }

    // Runs cupsd in the foreground and polls lpstat, since the process exists before its socket
    // answers. It gives up after 60 seconds, or at once when the process has ended. CUPS_SERVER
    // must already be set, or lpstat would ask another scheduler. Tests call it again after Stop;
    // the queue is still there, because its definition lies in the scratch directory.
    bool Start() {
        daemon = plat::SpawnProcess("/usr/sbin/cupsd", {"-f", "-c", (dir / "cupsd.conf").string(), "-s",
                                                        (dir / "cups-files.conf").string()});
        if (daemon == nullptr) return false;
        auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        std::string said;
        while (std::chrono::steady_clock::now() < end) {
            if (Shell("lpstat -r", &said) == 0 && said.find("scheduler is running") != std::string::npos) return true;
            if (plat::ProcessEnded(daemon)) break;
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        return false;
    }

    // Asks the scheduler to end and kills it only if it is still there after 60 seconds. The
    // handle is closed and cleared either way, so a second call, such as the one from TearDown
    // after a test has stopped it, does nothing.
    void Stop() {
        if (daemon == nullptr) return;
        Shell("kill -TERM " + std::to_string(plat::ProcessId(daemon)));
        if (plat::WaitForProcess(daemon, 60000) != plat::WaitResult::Signaled) plat::KillProcess(daemon);
        plat::CloseProcess(daemon);
        daemon = nullptr;
    }

    // Stops at the first step that fails and records the reason through Fail. What was made up to
    // then stays in dir, pdfConf and daemon for TearDown to remove.
    bool SetUp() {
        if (geteuid() != 0) return Fail("not root");
        for (const char* f : {"/usr/sbin/cupsd", "/usr/sbin/lpadmin", "/usr/lib/cups/backend/cups-pdf",
                              "/usr/share/ppd/cups-pdf/CUPS-PDF_opt.ppd"})
            if (!fs::exists(f)) return Fail(std::string("no ") + f);
        // An array and not a pointer to a literal, because mkdtemp writes the final name over the
        // X characters.
        char name[] = "/tmp/qbxcups.XXXXXX";
        if (mkdtemp(name) == nullptr) return Fail("no scratch directory");
        dir = name;
        // mkdtemp creates the directory for its owner alone. Parts of the print system run as
        // other users and have to get through it to the spool, temporary and output directories.
        fs::permissions(dir, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                 fs::perms::others_read | fs::perms::others_exec);
        for (const char* d : {"etc/ppd", "spool", "cache", "state", "log", "out"}) fs::create_directories(dir / d);
        // Filters run as the unprivileged user and keep their files here.
        fs::create_directories(dir / "tmp");
        // Open to every user, like /tmp, with the sticky bit so that users cannot delete each
        // other's files.
        fs::permissions(dir / "tmp", fs::perms::all | fs::perms::sticky_bit);
        const std::string d = dir.string();
        docfix::WriteBytes(dir / "cups-files.conf", "ServerRoot " + d + "/etc\nRequestRoot " + d + "/spool\nCacheDir " + d +
                                                        "/cache\nStateDir " + d + "/state\nTempDir " + d +
                                                        "/tmp\nErrorLog " + d + "/log/error_log\nAccessLog " + d +
                                                        "/log/access_log\nPageLog " + d + "/log/page_log\n");
        // With abort-job a failing job is dropped instead of blocking the queue for the tests
        // after it. DirtyCleanInterval 0 has changes written out without delay, so the queue
        // outlasts a restart. The policy asks for no login, so lpadmin and cancel run without a
        // password.
        docfix::WriteBytes(dir / "cupsd.conf", "Listen " + server() +
                                                   "\nLogLevel warn\nBrowsing No\nWebInterface No\n"
                                                   "DirtyCleanInterval 0\nErrorPolicy abort-job\n"
                                                   "<Location />\n  Order allow,deny\n  Allow all\n</Location>\n"
                                                   "<Policy default>\n  <Limit All>\n    Order deny,allow\n  </Limit>\n"
                                                   "</Policy>\n");
        // Has to come before Start and lpadmin, which would otherwise talk to the machine's own
        // scheduler.
        setenv("CUPS_SERVER", server().c_str(), 1);
        if (!Start()) return Fail("cupsd did not start: " + docfix::ReadBytes(dir / "log/error_log"));
        // The process id keeps two runs on one machine apart in /etc/cups. The backend finds its
        // settings by this name: for process 123, the queue address cups-pdf:/qbx123 belongs to
        // cups-pdf-qbx123.conf.
        const std::string instance = "qbx" + std::to_string(getpid());
        pdfConf = "/etc/cups/cups-pdf-" + instance + ".conf";
        // Out and AnonDirName are the same directory, so a file lands where WaitForPdf looks
        // whether or not cups-pdf takes the job's user for a known one.
        docfix::WriteBytes(pdfConf, "Out " + out().string() + "\nAnonDirName " + out().string() + "\nLabel 0\n");
        std::string said;
        // pdftocairo keeps the text of the pages readable in the PDF that cups-pdf writes.
        if (Shell("lpadmin -p " + queue + " -E -v cups-pdf:/" + instance +
                      " -P /usr/share/ppd/cups-pdf/CUPS-PDF_opt.ppd -o pdftops-renderer-default=pdftocairo",
                  &said) != 0)
            return Fail("lpadmin: " + said);
        return true;
    }

    // Always returns false, so that SetUp can record the reason and leave in one statement.
    bool Fail(const std::string& why) {
        unavailable = why;
        return false;
    }

    // Undoes SetUp however far it got, with a guard for each thing that may not exist. The jobs
    // and the queue go first, because cancel and lpadmin need the scheduler that Stop then ends.
    void TearDown() {
        if (daemon != nullptr) {
            Shell("cancel -a " + queue);
            Shell("lpadmin -x " + queue);
        }
        Stop();
        if (!pdfConf.empty()) fs::remove(pdfConf);
        std::error_code ec;
        if (!dir.empty()) fs::remove_all(dir, ec);
        unsetenv("CUPS_SERVER");
    }

    // Gives the list of lpstat as text, empty when no job is waiting or printing. An entry starts
    // with the queue name, a dash and the job number, as in qbxpdf-12.
    std::string Jobs() {
        std::string jobs;
        Shell("lpstat -o " + queue, &jobs);
        return jobs;
    }

    // Waits until the queue is empty and cups-pdf has written one file.
    fs::path WaitForPdf() {
        auto end = std::chrono::steady_clock::now() + std::chrono::minutes(3);
        while (std::chrono::steady_clock::now() < end) {
            // The queue is checked before the directory, because a file seen while its job still
            // runs may be only half written. The first PDF found is returned, so none may be left
            // from an earlier job. After three minutes without one the caller gets an empty path.
            if (Jobs().empty())
                for (const auto& e : fs::directory_iterator(out()))
                    if (e.path().extension() == ".pdf") return e.path();
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
        }
        return {};
    }
};

// Set for as long as the suite runs, even when the set-up failed; whether it can be used is told
// by its unavailable text.
PrintSystem* g_system = nullptr;

class CupsPrinting : public testing::Test {
protected:
    static void SetUpTestSuite() {
        g_system = new PrintSystem;
        // The result can be dropped here, because the reason for a failure stays in unavailable
        // and SetUp of each test looks there.
        g_system->SetUp();
    }
    static void TearDownTestSuite() {
        g_system->TearDown();
        delete g_system;
        g_system = nullptr;
    }
    void SetUp() override {
        if (!g_system->unavailable.empty()) {
            const char* ci = std::getenv("CI");
            // Both FAIL and GTEST_SKIP return from SetUp, so without a print system the frame is
            // not started and the test body does not run.
            if (ci != nullptr && std::string(ci) == "true") FAIL() << "no print system to test: " << g_system->unavailable;
            GTEST_SKIP() << "no print system to test: " << g_system->unavailable;
        }
        docfix::StartFrameOnce();
        docfix::ResetDocument();
        // Fixes the time in the page header: the values of kFixedTime print as 03/07/26, 09:05:04.
        // It holds for this process only, not for a quobrix started by a test.
        plat::SetLocalTimeOverride(&kFixedTime);
        plat::PrinterChoice c;
        c.queue = g_system->queue;
        printfix::AnswerPrintDialogs(c);
    }
    void TearDown() override {
        plat::SetLocalTimeOverride(nullptr);
        plat::SetPrintDialogHandler(nullptr);
        // TearDown also runs after a skipped or failed SetUp, when there is neither a frame nor a
        // queue to look at.
        if (g_system->unavailable.empty()) {
            EXPECT_TRUE(plat::IsWindowEnabled(hGlobalWnd));
            EXPECT_EQ(g_system->Jobs(), "") << "no job is left queued";
            std::error_code ec;
            // WaitForPdf takes any PDF it finds, so a file left here would be taken for the output
            // of the next test.
            for (const auto& e : fs::directory_iterator(g_system->out(), ec)) fs::remove(e.path());
        }
    }
};

TEST_F(CupsPrinting, PrintCommandPrintsTheLogOnTheQueue) {
    // Single blanks: a reader sees runs of blanks as wide as the filters made them.
    docfix::SetUnsavedLog({"Quobrix System-Level Benchmark", "test 1.) Sorts/Hashes per second: 412.3; Score: 1713"});
    docfix::Choose(IDM_PRINT);
    EXPECT_TRUE(qbxtest::TakeMessageBoxes().empty());
    fs::path pdf = g_system->WaitForPdf();
    ASSERT_FALSE(pdf.empty()) << "the queue wrote no PDF; jobs: " << g_system->Jobs();
    std::vector<printfix::Page> pages = printfix::PdfPages(pdf.string());
    ASSERT_EQ(pages.size(), 1u);
    EXPECT_EQ(pages[0], (printfix::Page{"Quobrix, 03/07/26, 09:05:04", "", "Quobrix System-Level Benchmark",
                                        "test 1.) Sorts/Hashes per second: 412.3; Score: 1713"}));
}

// Lines that fill `pages` A4 pages exactly, so that once the last line is
// out the job is past its last page: it is being sent.
std::vector<std::string> lines_filling(int pages) {
    plat::PrinterChoice a4;
    // The context is only measured and no document is started on it, so the file is never written
    // and its directory need not exist.
    a4.pdfFile = "/nonexistent/measure.pdf";
    plat::PrinterDC* measure = plat::CreatePrinterDC(a4);
    const int rows = plat::GetDeviceCaps(measure, plat::DeviceCap::VertRes) / printfix::PrinterTextHeight();
    plat::DeletePrinterDC(measure);
    std::vector<std::string> lines;
    // Two rows of each page go to the header and the empty line below it. With 60 rows to a page,
    // for example, 20 pages take 20 * 58 = 1160 lines.
    for (int i = 1; i <= pages * (rows - 2); ++i) lines.push_back("result line " + std::to_string(i));
    return lines;
}

// True once the last line is out and the row count of the page is back at 0. That needs a log that
// ends exactly at the foot of a page, which lines_filling provides; after a partly filled page
// LineNumber would not be 0.
bool being_sent(int total) { return FileLineNumber > total && LineNumber == 0; }

TEST_F(CupsPrinting, CancelInTheDialogLeavesNoJob) {
    const std::vector<std::string> lines = lines_filling(20);
    const int total = static_cast<int>(lines.size());
    const struct {
        const char* name;
        std::function<bool()> now;  // when to press Cancel
    } cases[] = {
        {"while its pages are made", [] { return PageNumber >= 2; }},
        {"while it is sent", [total] { return being_sent(total); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        docfix::SetUnsavedLog(lines);
        std::string jobsDuring;
        printfix::DuringJob cancel([&] {
            // False means that the moment has not come yet: either the dialog with the Cancel
            // button is not open, or the job has not got to the point this case asks for.
            if (hAbortDlgWnd == nullptr || !c.now()) return false;
            // Read before the click, since the cancelled job is gone from the list afterwards.
            jobsDuring = g_system->Jobs();
            return plat::ClickDlgItem(hAbortDlgWnd, IDC_CANCEL);
        });
        docfix::Choose(IDM_PRINT);
        // Without this check a job that finished before Cancel was pressed would also leave an
        // empty queue and pass.
        ASSERT_TRUE(cancel.Wait());
        EXPECT_NE(jobsDuring.find(g_system->queue + "-"), std::string::npos) << "the job was queued while it ran";
        EXPECT_EQ(g_system->Jobs(), "");
        EXPECT_TRUE(qbxtest::TakeMessageBoxes().empty());
    }
}

TEST_F(CupsPrinting, RefusedJobsAreReported) {
    const struct {
        const char* name;
        std::string before, after;  // shell commands around the print
        std::string queue;          // the queue the dialog answers
        bool stopSystem;
        bool realDialog;  // no answer from the test: the print dialog finds no printer
    } cases[] = {
        {"queue rejects jobs", "cupsreject " + g_system->queue, "cupsaccept " + g_system->queue, g_system->queue, false,
         false},
        {"no such queue", "", "", "qbx-no-such-queue", false, false},
        {"print system stopped", "", "", g_system->queue, true, false},
        {"print system stopped, the real dialog", "", "", "", true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        docfix::SetUnsavedLog({"x"});
        plat::PrinterChoice choice;
        choice.queue = c.queue;
        printfix::AnswerPrintDialogs(choice);
        // Takes away the handler that was installed just above, so that the program opens its real
        // dialog while the scheduler is down.
        if (c.realDialog) plat::SetPrintDialogHandler(nullptr);
        if (!c.before.empty()) {
            ASSERT_EQ(Shell(c.before), 0);
        }
        if (c.stopSystem) g_system->Stop();
        docfix::Choose(IDM_PRINT);
        // The scheduler is started and the queue reopened before the results are checked: Jobs
        // needs an answering scheduler, and a failed check must not leave the system stopped for
        // the next test.
        if (c.stopSystem) {
            ASSERT_TRUE(g_system->Start());
        }
        if (!c.after.empty()) {
            ASSERT_EQ(Shell(c.after), 0);
        }
        std::vector<plat::MessageBoxRequest> boxes = qbxtest::TakeMessageBoxes();
        // One message box for each refused print: none would hide the failure, and a second would
        // report it twice.
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].text, "Unable to Access printer");
        EXPECT_EQ(boxes[0].caption, "Printer Exception");
        EXPECT_TRUE(plat::IsWindowEnabled(hGlobalWnd));
        EXPECT_EQ(g_system->Jobs(), "");
    }
}

TEST_F(CupsPrinting, AJobBrokenOffOnItsWayIsReported) {
    const std::vector<std::string> lines = lines_filling(20);
    const int total = static_cast<int>(lines.size());
    docfix::SetUnsavedLog(lines);
    printfix::DuringJob stop([&] {
        // Waits until all pages are made, so that the scheduler disappears while the job is on its
        // way to it and not before printing begins.
        if (hAbortDlgWnd == nullptr || !being_sent(total)) return false;
        g_system->Stop();
        return true;
    });
    docfix::Choose(IDM_PRINT);
    ASSERT_TRUE(stop.Wait());
    ASSERT_TRUE(g_system->Start());
    std::vector<plat::MessageBoxRequest> boxes = qbxtest::TakeMessageBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "Unable to Access printer");
    // The scheduler was gone when the job was to be cancelled: whatever it
    // kept of it goes now.
    Shell("cancel -a " + g_system->queue);
}

TEST_F(CupsPrinting, TheRealDialogsOfferOnlyWhatTheCommandsAskFor) {
    // Removes the answer installed by SetUp, so that the Qt dialogs really open.
    plat::SetPrintDialogHandler(nullptr);
    docfix::SetUnsavedLog({"chosen in the dialog"});
    plat::testhooks::ModalDialogSeen seen;
    // Has to be armed before Choose, which opens the modal dialog and does not return until it has
    // been answered.
    plat::testhooks::AnswerNextModalDialog(true, &seen);
    docfix::Choose(IDM_PRINT);
    EXPECT_EQ(seen.className, "QPrintDialog");
    EXPECT_FALSE(seen.printToFile);
    EXPECT_FALSE(seen.pageRange);
    EXPECT_FALSE(seen.selection);
    fs::path pdf = g_system->WaitForPdf();
    ASSERT_FALSE(pdf.empty());
    std::vector<printfix::Page> pages = printfix::PdfPages(pdf.string());
    ASSERT_EQ(pages.size(), 1u);
    EXPECT_EQ(pages[0], (printfix::Page{"Quobrix, 03/07/26, 09:05:04", "", "chosen in the dialog"}));
    fs::remove(pdf);

    plat::testhooks::ModalDialogSeen setup;
    plat::testhooks::AnswerNextModalDialog(true, &setup);
    docfix::Choose(IDM_PRINTSETUP);
    EXPECT_EQ(setup.className, "QPageSetupDialog");
    // Accepting the page setup must not print anything, so the queue stays empty.
    EXPECT_EQ(g_system->Jobs(), "");
    EXPECT_TRUE(qbxtest::TakeMessageBoxes().empty());
}

TEST_F(CupsPrinting, BatchModePrintsAnOpenedFileOnTheQueue) {
    fs::path dir = printfix::ShortDir();
    docfix::WriteBytes(dir / "r.BMF", "OVERALL SCORE: 100\r\n");
    std::string err;
    // The child process inherits CUPS_SERVER from this one, and so its --print finds the test's
    // queue.
    int status = Shell("'" + plat::ProgramDir() + "/quobrix' --batch --open '" + (dir / "r.BMF").string() + "' --print " +
                           g_system->queue,
                       &err);
    EXPECT_EQ(status, 0) << err;
    fs::path pdf = g_system->WaitForPdf();
    ASSERT_FALSE(pdf.empty());
    std::vector<printfix::Page> pages = printfix::PdfPages(pdf.string());
    ASSERT_EQ(pages.size(), 1u);
    // Three entries: the header, an empty line and the single line of the file.
    ASSERT_EQ(pages[0].size(), 3u);
    // The child runs on the real clock, so only the file name at the start of its header can be
    // foretold.
    EXPECT_EQ(pages[0][0].rfind((dir / "r.BMF").string() + ", ", 0), 0u) << pages[0][0];
    EXPECT_EQ(pages[0][2], "OVERALL SCORE: 100");
}

}  // namespace
