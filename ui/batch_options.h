// SPDX-License-Identifier: GPL-3.0-or-later
// Command-line options of batch mode: one table that the parser, the
// --help text and the man page are all made from.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

struct BatchOptions {
    bool batch = false;
    bool help = false;
    bool version = false;
    bool progress = false;  // --progress: even when standard error is no terminal
    int testValue = 0;   // 0 all, 1 cpu, 2 disk, 3 video
    int multi = -1;      // -1: the stored setting
    int longTest = -1;
    std::string outFile;
    std::string jsonFile;  // --json: the run's results as a JSON document
    std::string openFile;  // --open: print this result file's lines instead of running tests
    std::string reportFile;  // --report: the results as an HTML page with charts
    std::string csvFile;     // --csv: the figures as comma-separated values
    // --machines: the report is of the store's machines (those whose
    // processor model holds machinesPattern; empty: all).
    bool machines = false;
    std::string machinesPattern;
    std::vector<std::string> compareFiles;  // --compare: documents to set side by side (runs no tests)
    int repeat = 0;  // --repeat: runs of the chosen sections, 1 to 100 (0: not given, one run)
    std::string printPdf;    // --print-pdf: the log's pages also go to this PDF file
    std::string printQueue;  // --print: ... and to this print queue
    double paperWidthPt = 0, paperHeightPt = 0;  // --paper of --print-pdf (0: A4)
    std::vector<std::string> drives;
    // --mail: mail the log at the end to these addresses, through this
    // server and sender (empty: the stored ones), with this subject.
    std::vector<std::string> mailTo;
    std::string smtpServer, sender, subject;
    std::string smtpSecurity, smtpUser, smtpPasswordFile;  // empty: the stored security and user
    // --history: list the recorded runs (--json without a file: as JSON),
    // or --delete one; --no-history: record no run this time.
    bool history = false, historyJson = false, noHistory = false;
    std::string deleteRun;
    // --host, --since, --limit: which runs --history lists (empty, 0, 0: all).
    std::string historyHost;
    int64_t historySince = 0;  // seconds since 1970, UTC
    int historyLimit = 0;
    // --store: the shared store for this run; --store-sync: send what the
    // history holds for it and end.
    std::string storeAddress;
    bool storeSync = false;
    // --check: after the run (or for the stored run checkReference), the
    // figures against this machine's checkRuns earlier runs.
    bool check = false;
    std::string checkReference;
    int checkRuns = 0;  // 0: not given (the default)
    std::string error;   // non-empty: a usage error
};

// One command-line option: how it is written, what it takes, what it is for
// and what it sets.
struct BatchOption {
    const char* name;       // "--tests"
    const char* shortName;  // "-h", or nullptr
    const char* valueName;  // "FILE", or nullptr for a switch
    const char* help;       // one or more lines, '\n' between them
    // Records the option (value is nullptr for a switch); returns the usage
    // error, or an empty text when it was accepted.
    std::string (*apply)(BatchOptions& o, const char* value);
    bool repeatable = false;  // a value option may be given once unless this is set
    bool list = false;        // takes every argument up to the next option, two at least
    // The value may be left out (the next argument is an option of this
    // table, or there is none): `apply` then gets an empty text.
    bool optionalValue = false;
};
extern const BatchOption kBatchOptionTable[];
extern const size_t kBatchOptionCount;

extern const char* const kBatchProgramVersion;  // "quobrix 1.0"
extern const char* const kBatchVersion;         // "quobrix 1.0 (g++ 12.2.0, RelWithDebInfo)"
// The texts around the options list, shared by --help and the man page.
extern const char* const kBatchSynopsis;     // "quobrix [--batch [options]]"
extern const char* const kBatchDescription;  // what the program does
extern const char* const kBatchExitStatus;   // what the exit status says

// Every option takes its value as "--option value" or "--option=value".
BatchOptions parse_batch_options(int argc, char** argv);
// The --help text, its lines at most 80 columns.
std::string batch_usage();
// What a usage error prints: its one-line reason and where to read more.
std::string usage_error_text(const std::string& reason);

