// SPDX-License-Identifier: GPL-3.0-or-later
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
#include "ui/frame_placement.h"
#include "ui/history_option.h"
#include "ui/store_option.h"
#include "ui/window_history.h"
#include "ui/printing.h"
#include "results/report_html.h"
#include "results/log_file.h"
#include "results/json_document.h"
#include "results/csv_export.h"
#include "results/document_reader.h"
#include "results/output_file.h"

namespace {

// Where the log's lines go: standard output, unless a document goes there
// ("--json -"), which then carries nothing else.
std::FILE* lines_out = stdout;

void print_line(const char* line) {
    clear_progress_line();
    std::fputs(line, lines_out);
    std::fputc('\n', lines_out);
    std::fflush(lines_out);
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

// --csv: the figures of the run (with --repeat, the last run's and the
// statistics of all), written whole or not at all.
int save_csv_file(const std::string& path, const std::vector<ResultRecord>& runs) {
    std::string text;
    if (runs.size() > 1) {
        std::vector<nlohmann::json> docs;
        for (const ResultRecord& r : runs) docs.emplace_back(result_document(r));
        const std::vector<RepeatStatistic> stats = repeat_statistics(docs);
        text = run_csv(docs.back(), &stats);
    } else {
        text = run_csv(nlohmann::json(result_document(runs.empty() ? result_record : runs.back())), nullptr);
    }
    return write_output_file(path, text) ? 0 : cannot_write(path);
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
    std::fputs(repeat_statistics_text(repeat_statistics(docs), runs.size(), asked).c_str(), lines_out);
    std::fputs(drift_levels_text(docs).c_str(), lines_out);
    std::fflush(lines_out);
    result_record.warnings = repeat_warnings(runs);
}

// One print job of batch mode; a failure is said after the box, with
// what was printed to and why.
bool print_batch_job(const plat::PrinterChoice& c, const char* option, const std::string& target) {
    plat::PrinterDC* dc = plat::CreatePrinterDC(c);
    if (dc != nullptr && print_document(dc) == PrintOutcome::Printed) return true;
    std::fprintf(stderr, "quobrix: %s %s: %s\n", option, target.c_str(), plat::LastPrintError().c_str());
    return false;
}

// --csv of --open: the figures the file's lines show.
int csv_of_file(const std::string& file, const std::string& path) {
    std::string error;
    const std::optional<nlohmann::json> doc = read_result_document(file, &error);
    if (!doc) {
        std::fprintf(stderr, "quobrix: --csv: %s: %s\n", file.c_str(), error.c_str());
        return 1;
    }
    return write_output_file(path, run_csv(*doc, nullptr)) ? 0 : cannot_write(path);
}

// --print-pdf and --print: the log's pages through the Print command's own
// steps, without its dialog: on the queue's own paper, as the dialog would
// choose it, or on --paper (A4) for the file. False when a job failed.
bool print_batch(const BatchOptions& o) {
    plat::InvalidateRect(hWndClient, nullptr, true);
    plat::UpdateWindow(hWndClient);  // the lines Print walks are the ones painted
    bool ok = true;
    if (!o.printPdf.empty()) {
        plat::PrinterChoice toFile;
        toFile.pdfFile = o.printPdf;
        toFile.pageWidthPt = o.paperWidthPt;
        toFile.pageHeightPt = o.paperHeightPt;
        ok = print_batch_job(toFile, "--print-pdf", o.printPdf) && ok;
    }
    if (!o.printQueue.empty()) {
        plat::PrinterChoice toQueue;
        // A queue gone since the check fails at the start of its job, with the scheduler's reason.
        if (!plat::QueueDefaultChoice(o.printQueue, &toQueue)) toQueue = plat::PrinterChoice{};
        toQueue.queue = o.printQueue;
        ok = print_batch_job(toQueue, "--print", o.printQueue) && ok;
    }
    return ok;
}

// --print and --print-pdf are checked before the run as --out is: a queue
// that is not there or takes no jobs, a file that cannot be written.
int check_print_targets(const BatchOptions& o) {
    if (const char* why = o.printPdf.empty() ? nullptr : unusable_save_target(o.printPdf.c_str())) {
        std::fprintf(stderr, "quobrix: --print-pdf %s: %s\n", o.printPdf.c_str(), why);
        return 2;
    }
    if (!o.printQueue.empty() && !plat::QueueAcceptsJobs(o.printQueue)) {
        std::fprintf(stderr, "quobrix: --print %s: %s\n", o.printQueue.c_str(), plat::LastPrintError().c_str());
        return 2;
    }
    return 0;
}

// --open: the file's lines as the log holds them after File, Open.
int print_result_file(const BatchOptions& o) {
    set_log_listener(print_line);
    open_dropped_file(o.openFile.c_str());
    set_log_listener(nullptr);
    int status = theFile != nullptr ? 0 : 1;
    if (status == 0 && !o.outFile.empty()) status = save_out_file(o.outFile);
    if (status == 0 && !o.reportFile.empty()) status = report_files({o.openFile}, o.reportFile);
    if (status == 0 && !o.csvFile.empty()) status = csv_of_file(o.openFile, o.csvFile);
    if (status == 0 && !print_batch(o)) status = 1;
    // The file was read: it is mailed even when saving or printing it failed.
    if (theFile != nullptr && !o.mailTo.empty() && batch_mail(o) != 0) status = 1;
    plat::DestroyWindow(hGlobalWnd);
    return status;
}

bool runs_video_test(const BatchOptions& o) { return o.openFile.empty() && (o.testValue == 0 || o.testValue == 3); }

int run_batch(const BatchOptions& o) {
    plat::PrintMessageBoxesToStderr(box_line);
    // Before anything runs: a refused password file is said at once.
    if (!o.mailTo.empty() && !take_batch_mail_password(o)) return 2;
    // Our windows stay offscreen, but the video test runs on the real display.
    const plat::Size display = plat::DisplayScreenSize();
    const bool hasDisplay = display.cx > 0 && display.cy > 0;
    if (hasDisplay) plat::SetScreenSizeOverride(display);
    // No one is there to answer a file dialog.
    plat::SetFileDialogHandler([](const plat::FileDialogRequest&, std::string*) { return false; });
    plat::SetPrintDialogHandler([](const plat::PrintDialogRequest&, plat::PrinterChoice*) { return false; });
    // The batch run's hidden frame is not the one the user placed.
    frame_keeps_placement = false;
    if (!Init(false)) {
        std::fprintf(stderr, "quobrix: the main window could not be created\n");
        return 1;
    }
    if (!o.openFile.empty()) return print_result_file(o);
    batch_drive_requests = o.drives;
    // A drive asked for by path must be one the disk test can measure: a
    // usage error, said before whatever else could stop the run.
    for (const std::string& path : o.drives) {
        if (drive_for_path(path.c_str()) >= 0) continue;
        // A path that is not there is said so, not taken for another drive.
        const bool missing = plat::FileSystemId(path) == 0;
        const std::string why = missing ? plat::ErrorText(plat::GetLastError()) : "not on a fixed drive";
        std::fprintf(stderr, "quobrix: --drive %s: %s\n", path.c_str(), why.c_str());
        plat::DestroyWindow(hGlobalWnd);
        return 2;
    }
    if (!hasDisplay && runs_video_test(o)) {
        // Said before anything runs: the offscreen screen's size is no one's.
        std::fprintf(stderr,
                     "quobrix: the video test needs an X display, and none could be opened;\n"
                     "  without one, run it on a virtual X server: xvfb-run -a -s \"-screen 0 1280x1024x24\" "
                     "quobrix --batch ...\n");
        plat::DestroyWindow(hGlobalWnd);
        return 1;
    }
    override_multi = o.multi;
    override_long = o.longTest;
    plat::SendMessage(hGlobalWnd, plat::Msg::Command, IDM_RUNALL + o.testValue, 0);
    window_records_history = false;  // recorded below, as each run finishes
    // Only the run's own lines go to standard output.
    set_log_listener(print_line);
    // --repeat: every run's log is printed; the window keeps the last one.
    const int asked = std::max(o.repeat, 1);
    std::vector<ResultRecord> runs;
    std::vector<std::string> historyWarnings;
    for (int k = 0; k < asked; ++k) {
        if (k > 0) isnew = 0;  // the run before was printed: no one is asked to save it
        if (o.progress || plat::StandardErrorIsTerminal()) start_batch_progress();
        plat::SendMessage(hGlobalWnd, plat::Msg::Command, IDM_NEW, 0);
        stop_batch_progress();
        // The run's end step has closed its record (samples and warnings).
        if (asked > 1) runs.push_back(result_record);
        // Recorded now: an interrupt during a later run keeps this one. The
        // history never changes the run's status: what went wrong is a warning.
        for (const std::string& w : o.noHistory ? std::vector<std::string>() : record_finished_runs({result_record}))
            if (std::find(historyWarnings.begin(), historyWarnings.end(), w) == historyWarnings.end())
                historyWarnings.push_back(w);
        if (!run_finished) break;
    }
    set_log_listener(nullptr);
    if (asked > 1) print_repeat_statistics(runs, asked);
    int status = run_finished ? 0 : 1;
    if (!o.outFile.empty() && save_out_file(o.outFile) != 0) status = 1;
    if (!o.jsonFile.empty() && save_json_file(o.jsonFile, runs, asked) != 0) status = 1;
    if (!o.csvFile.empty() && save_csv_file(o.csvFile, runs) != 0) status = 1;
    if (!o.reportFile.empty() && save_report_file(o.reportFile, run_report_sources(runs)) != 0) status = 1;
    if (!print_batch(o)) status = 1;
    // Only a finished run is mailed; a failed save or print does not hold it back.
    if (run_finished && !o.mailTo.empty() && batch_mail(o) != 0) status = 1;
    plat::DestroyWindow(hGlobalWnd);
    for (const std::string& w : result_record.warnings) std::fprintf(stderr, "warning: %s\n", w.c_str());
    for (const std::string& w : historyWarnings) std::fprintf(stderr, "warning: %s\n", w.c_str());
    // A nightly job's regression check, of a run that finished.
    if (o.check && status == 0) {
        // Against the runs before this one: this one is in the history already.
        const int checked = check_run(result_json_text(result_record), run_host(result_record),
                                      run_finished_at(result_record),
                                      o.checkRuns != 0 ? o.checkRuns : kCheckRunsDefault);
        if (checked != 0) status = checked;
    }
    return status;
}

}  // namespace

int quobrix_main(int argc, char** argv) {
    BatchOptions o = parse_batch_options(argc, argv);
    if (!o.error.empty()) {
        std::fputs(usage_error_text(o.error).c_str(), stderr);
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
    // A place a file cannot go is found now, not after minutes of measuring.
    for (const auto& [option, path] : {std::pair<const char*, const std::string&>{"--report", o.reportFile},
                                       {"--csv", o.csvFile}, {"--out", o.outFile}, {"--json", o.jsonFile}}) {
        const bool toStdout = std::string(option) != "--out" && is_standard_output(path);
        const char* why = path.empty() || toStdout ? nullptr : unusable_save_target(path.c_str());
        if (why == nullptr) continue;
        std::fprintf(stderr, "quobrix: %s %s: %s\n", option, path.c_str(), why);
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
    const bool documentToStdout =
        is_standard_output(o.jsonFile) || is_standard_output(o.reportFile) || is_standard_output(o.csvFile);
    if (documentToStdout) lines_out = stderr;
    // Files read and a table printed: no display, no window.
    if (!o.compareFiles.empty()) {
        const int status = compare_command(o.compareFiles, {o.jsonFile, o.csvFile, documentToStdout});
        return status == 0 && !o.reportFile.empty() ? report_compared_files(argc, argv, o) : status;
    }

    if (o.storeSync) return store_sync_command();
    if (o.machines) return machines_report_command(argc, argv, o);
    if (o.history) return o.storeAddress.empty() ? history_command(o) : store_history_command(o);
    if (o.check && !o.checkReference.empty())
        return check_stored_run(o.checkReference, o.checkRuns != 0 ? o.checkRuns : kCheckRunsDefault);

    if (const int status = check_print_targets(o)) return status;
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
