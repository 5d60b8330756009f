#include "ui/program.h"

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <string>
#include <vector>

#include "common/result_record.h"
#include "common/results_log.h"
#include "common/run_state.h"
#include "core/driver.h"
#include "disk/disktest.h"
#include "plat/app.h"
#include "plat/display.h"
#include "plat/drives.h"
#include "plat/environment.h"
#include "plat/error.h"
#include "plat/filedialog.h"
#include "plat/instance.h"
#include "plat/msgbox.h"
#include "plat/print.h"
#include "plat/process.h"
#include "plat/window.h"
#include "resources/quobrix/menu.h"
#include "ui/batch_mail.h"
#include "ui/batch_options.h"
#include "results/repeat_statistics.h"
#include "ui/batch_progress.h"
#include "ui/batch_report.h"
#include "ui/commands.h"
#include "results/compare.h"
#include "results/drift_levels.h"
#include "ui/file_commands.h"
#include "ui/frame.h"
#include "results/check_run.h"
#include "results/regression_check.h"
#include "results/run_history.h"
#include "results/store_link.h"
#include "ui/history_option.h"
#include "ui/store_option.h"
#include "ui/window_history.h"
#include "ui/printing.h"
#include "results/report_html.h"
#include "results/log_file.h"
#include "results/json_document.h"

namespace {

void print_line(const char* line) {
    clear_progress_line();
    std::fputs(line, stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
    redraw_progress_line();
}

// A box in batch mode: "<caption>: <text>" on stderr, on a line of its own
// after a progress line.
std::string box_line(const plat::MessageBoxRequest& r) {
    end_progress_line();
    return r.caption + ": " + r.text;
}

// --out: the log saved whole, or the old file left as it was.
int save_out_file(const std::string& path) {
    if (write_result_lines(path.c_str(), 0, num) == 0) return 0;
    const std::string error = plat::ErrorText(plat::GetLastError());
    // Something put in its place during the run is named for what it is.
    const char* why = unusable_save_target(path.c_str());
    std::fprintf(stderr, "quobrix: cannot write %s: %s\n", path.c_str(), why != nullptr ? why : error.c_str());
    return 1;
}

// A file that could not be written (the last error set): said, and status 1.
int cannot_write(const std::string& path) {
    const char* why = unusable_save_target(path.c_str());
    std::fprintf(stderr, "quobrix: cannot write %s: %s\n", path.c_str(),
                 why != nullptr ? why : plat::ErrorText(plat::GetLastError()).c_str());
    return 1;
}

// --json: the run's record (with --repeat, every run's), written whole or not at all.
int save_json_file(const std::string& path, const std::vector<ResultRecord>& runs, int asked) {
    if (asked > 1 ? write_repeat_json(path, runs, asked) : write_result_json(path, result_record)) return 0;
    return cannot_write(path);
}

// --report: the HTML page, written whole or not at all.
int save_report_file(const std::string& path, const std::vector<ReportSource>& sources) {
    return write_report_html(path, sources) ? 0 : cannot_write(path);
}

// --report of files read (--open, --compare): their documents side by side.
int report_files(const std::vector<std::string>& files, const std::string& path) {
    const std::optional<std::vector<ReportSource>> sources = file_report_sources(files);
    return sources ? save_report_file(path, *sources) : 2;  // a file that is no result is refused
}

// --compare with --report: the charts need the toolkit, never a display.
int report_compared_files(int& argc, char** argv, const BatchOptions& o) {
    plat::AppOptions ao;
    ao.headless = true;
    plat::InitApp(argc, argv, ao);  // offscreen: nothing to fail on
    const int status = report_files(o.compareFiles, o.reportFile);
    plat::ShutdownApp();
    return status;
}

// After the last run's log: the statistics of all runs; the warnings said
// at the end are those of every run.
void print_repeat_statistics(const std::vector<ResultRecord>& runs, int asked) {
    std::vector<nlohmann::json> docs;
    for (const ResultRecord& r : runs) docs.emplace_back(result_document(r));
    std::fputs(repeat_statistics_text(repeat_statistics(docs), runs.size(), asked).c_str(), stdout);
    std::fputs(drift_levels_text(docs).c_str(), stdout);
    std::fflush(stdout);
    result_record.warnings = repeat_warnings(runs);
}

// --print-pdf and --print: the log's pages through the Print command's own
// steps, without its dialog. False when a job failed.
bool print_batch(const BatchOptions& o) {
    plat::InvalidateRect(hWndClient, nullptr, true);
    plat::UpdateWindow(hWndClient);  // the lines Print walks are the ones painted
    plat::PrinterChoice toFile, toQueue;
    toFile.pdfFile = o.printPdf;
    toQueue.queue = o.printQueue;
    bool ok = true;
    for (const plat::PrinterChoice& c : {toFile, toQueue}) {
        if (plat::PrinterDC* dc = plat::CreatePrinterDC(c)) ok = print_document(dc) == PrintOutcome::Printed && ok;
    }
    return ok;
}

// --open: the file's lines as the log holds them after File, Open.
int print_result_file(const BatchOptions& o) {
    set_log_listener(print_line);
    open_dropped_file(o.openFile.c_str());
    set_log_listener(nullptr);
    int status = theFile != nullptr ? 0 : 1;
    if (status == 0 && !o.outFile.empty()) status = save_out_file(o.outFile);
    if (status == 0 && !o.reportFile.empty()) status = report_files({o.openFile}, o.reportFile);
    if (status == 0 && !print_batch(o)) status = 1;
    // The file was read: it is mailed even when saving or printing it failed.
    if (theFile != nullptr && !o.mailTo.empty() && batch_mail(o) != 0) status = 1;
    plat::DestroyWindow(hGlobalWnd);
    return status;
}

bool runs_video_test(const BatchOptions& o) { return o.openFile.empty() && (o.testValue == 0 || o.testValue == 3); }

int run_batch(const BatchOptions& o) {
    plat::PrintMessageBoxesToStderr(box_line);
    // Our windows stay offscreen, but the video test runs on the real display.
    const plat::Size display = plat::DisplayScreenSize();
    if (display.cx > 0 && display.cy > 0) {
        plat::SetScreenSizeOverride(display);
    } else if (runs_video_test(o)) {
        // Said before anything runs: the offscreen screen's size is no one's.
        std::fprintf(stderr,
                     "quobrix: the video test needs an X display, and none could be opened;\n"
                     "  without one, run it on a virtual X server: xvfb-run -a -s \"-screen 0 1280x1024x24\" "
                     "quobrix --batch ...\n");
        return 1;
    }
    // No one is there to answer a file dialog.
    plat::SetFileDialogHandler([](const plat::FileDialogRequest&, std::string*) { return false; });
    plat::SetPrintDialogHandler([](const plat::PrintDialogRequest&, plat::PrinterChoice*) { return false; });
    if (!Init(false)) {
        std::fprintf(stderr, "quobrix: the main window could not be created\n");
        return 1;
    }
    if (!o.openFile.empty()) return print_result_file(o);
    batch_drive_requests = o.drives;
    // A drive asked for by path must be one the disk test can measure.
    for (const std::string& path : o.drives) {
        if (drive_for_path(path.c_str()) >= 0) continue;
        // A path that is not there is said so, not taken for another drive.
        const bool missing = plat::FileSystemId(path) == 0;
        const std::string why = missing ? plat::ErrorText(plat::GetLastError()) : "not on a fixed drive";
        std::fprintf(stderr, "quobrix: --drive %s: %s\n", path.c_str(), why.c_str());
        plat::DestroyWindow(hGlobalWnd);
        return 2;
    }
    override_multi = o.multi;
    override_long = o.longTest;
    plat::SendMessage(hGlobalWnd, plat::Msg::Command, IDM_RUNALL + o.testValue, 0);
    window_records_history = false;  // recorded below, after the files are saved
    // Only the run's own lines go to standard output.
    set_log_listener(print_line);
    // --repeat: every run's log is printed; the window keeps the last one.
    const int asked = std::max(o.repeat, 1);
    std::vector<ResultRecord> runs;
    for (int k = 0; k < asked; ++k) {
        if (k > 0) isnew = 0;  // the run before was printed: no one is asked to save it
        if (o.progress || plat::StandardErrorIsTerminal()) start_batch_progress();
        plat::SendMessage(hGlobalWnd, plat::Msg::Command, IDM_NEW, 0);
        stop_batch_progress();
        // The run's end step has closed its record (samples and warnings).
        if (asked > 1) runs.push_back(result_record);
        if (!run_finished) break;
    }
    set_log_listener(nullptr);
    if (asked > 1) print_repeat_statistics(runs, asked);
    int status = run_finished ? 0 : 1;
    if (!o.outFile.empty() && save_out_file(o.outFile) != 0) status = 1;
    if (!o.jsonFile.empty() && save_json_file(o.jsonFile, runs, asked) != 0) status = 1;
    if (!o.reportFile.empty() && save_report_file(o.reportFile, run_report_sources(runs)) != 0) status = 1;
    // The history never changes the run's status: what went wrong is a warning.
    const std::vector<std::string> historyWarnings =
        o.noHistory ? std::vector<std::string>() : record_finished_runs(asked > 1 ? runs : std::vector{result_record});
    if (!print_batch(o)) status = 1;
    // Only a finished run is mailed; a failed save or print does not hold it back.
    if (run_finished && !o.mailTo.empty() && batch_mail(o) != 0) status = 1;
    plat::DestroyWindow(hGlobalWnd);
    for (const std::string& w : result_record.warnings) std::fprintf(stderr, "warning: %s\n", w.c_str());
    for (const std::string& w : historyWarnings) std::fprintf(stderr, "warning: %s\n", w.c_str());
    // A nightly job's regression check, of a run that finished.
    if (o.check && status == 0) {
        const int checked = check_run(result_json_text(result_record), plat::HostName(),
                                      static_cast<int64_t>(std::time(nullptr)),
                                      o.checkRuns != 0 ? o.checkRuns : kCheckRunsDefault);
        if (checked != 0) status = checked;
    }
    return status;
}

}  // namespace

int quobrix_main(int argc, char** argv) {
    BatchOptions o = parse_batch_options(argc, argv);
    if (!o.error.empty()) {
        std::fprintf(stderr, "quobrix: %s\n%s", o.error.c_str(), batch_usage().c_str());
        return 2;
    }
    if (o.help) {
        std::fputs(batch_usage().c_str(), stdout);
        return 0;
    }
    if (o.version) {
        std::printf("%s\n", kBatchVersion);
        return 0;
    }
    if (const char* why = o.reportFile.empty() ? nullptr : unusable_save_target(o.reportFile.c_str())) {
        std::fprintf(stderr, "quobrix: --report %s: %s\n", o.reportFile.c_str(), why);
        return 2;
    }
    if (!o.storeAddress.empty()) {
        const std::string why = store_address_refusal(o.storeAddress);
        if (!why.empty()) {
            std::fprintf(stderr, "quobrix: --store: %s\n", why.c_str());
            return 2;
        }
        set_store_address_for_run(o.storeAddress);
    }
    // Files read and a table printed: no display, no window.
    if (!o.compareFiles.empty()) {
        const int status = compare_command(o.compareFiles);
        return status == 0 && !o.reportFile.empty() ? report_compared_files(argc, argv, o) : status;
    }

    if (o.storeSync) return store_sync_command();
    if (o.history) return o.storeAddress.empty() ? history_command(o) : store_history_command(o);
    if (o.check && !o.checkReference.empty())
        return check_stored_run(o.checkReference, o.checkRuns != 0 ? o.checkRuns : kCheckRunsDefault);

    // A place --out cannot use is found now, not after minutes of measuring.
    if (const char* why = o.outFile.empty() ? nullptr : unusable_save_target(o.outFile.c_str())) {
        std::fprintf(stderr, "quobrix: --out %s: %s\n", o.outFile.c_str(), why);
        return 2;
    }
    if (const char* why = o.jsonFile.empty() ? nullptr : unusable_save_target(o.jsonFile.c_str())) {
        std::fprintf(stderr, "quobrix: --json %s: %s\n", o.jsonFile.c_str(), why);
        return 2;
    }
    plat::AppOptions ao;
    ao.headless = o.batch;
    // The window program is no use without a screen; only batch mode runs offscreen.
    ao.requireDisplay = !o.batch;
    if (!plat::InitApp(argc, argv, ao)) {
        std::fprintf(stderr, "quobrix: cannot open a display\n");
        return 1;
    }
    // A signal ends vistrope and removes our sockets before it ends us.
    plat::InstallTerminationCleanup();
    if (o.batch) plat::PrintMessageBoxesToStderr(box_line);
    // The start-up lock, the single-instance socket and the video pipe all
    // live in the private runtime directory: without one, say so and stop.
    if (plat::RuntimeDir().empty()) {
        const std::string text =
            "No private runtime directory can be had: " + plat::ErrorText(plat::GetLastError());
        plat::MessageBox(nullptr, text, "Operation Failed", plat::Icon::Stop);
        plat::ShutdownApp();
        return 1;
    }
    int rc = o.batch ? run_batch(o) : (Init(true) ? plat::RunMessageLoop() : 0);
    plat::StopListening();  // removes QUOBRIX.sock
    plat::ShutdownApp();
    return rc;
}
