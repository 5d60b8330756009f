// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/batch_options.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "history/run_reference.h"
#include "ui/paper_size.h"

// Turns the command line into a BatchOptions record and builds the texts of --help and of usage
// errors. One table holds a row per option, with its spelling, its help and an apply function that
// stores the value or returns the reason it is refused. parse_batch_options walks argv, looks each
// option up in that table and calls apply, and once the walk is over it checks how the options go
// together. The first error ends the walk and stays in o.error, and the later checks add a message
// only while that is empty. batch_usage reads the same table, so a new row shows up in the parser
// and in the help at once.
const char* const kBatchProgramVersion = "quobrix " QBX_VERSION;
// The QBX_ names have to expand to string literals: the pieces are joined by literal concatenation
// at compile time.
const char* const kBatchVersion = "quobrix " QBX_VERSION " (" QBX_COMPILER ", " QBX_BUILD_TYPE ")";
const char* const kBatchSynopsis = "quobrix [--batch [options]]";
// batch_usage prints this text as it stands, without passing it through fill, so its line breaks
// count and each line has to be kept within 80 columns by hand.
const char* const kBatchDescription =
    "Without arguments quobrix starts its window. With --batch it runs one\n"
    "benchmark run headless, prints every line of the results log and ends.\n"
    "An option's value follows it as --option VALUE or --option=VALUE. A FILE\n"
    "of --json, --report or --csv that is - is standard output; the log's lines\n"
    "then go to standard error.";
// Unlike the description, this text goes through fill, which takes the line breaks as blanks and
// sets new ones; where the literals break has no effect on --help.
const char* const kBatchExitStatus =
    "0 the run finished (or the file was read, and with --mail the\n"
    "server accepted the mail), 1 it ended early or a section ended on its error\n"
    "line (or the file could not be read, printing failed, or the mail was not\n"
    "accepted), 2 usage error (or a file given to --compare or --report that is\n"
    "no result), 3 --check found a figure that fell.";

namespace {

// "a@b, c@d" and repeated options alike: one address each, blanks trimmed.
bool add_addresses(const char* list, std::vector<std::string>* out) {
    // The end of the text is handled like a comma, so the last address is flushed by the same
    // branch as the others.
    std::string item;
    for (const char* p = list;; ++p) {
        if (*p == ',' || *p == '\0') {
            size_t first = item.find_first_not_of(" \t");
            // An item that is empty or all blanks refuses the whole list, so "a@b,,c@d" and "a@b,"
            // both fail. Addresses found before it stay in *out; the caller has to treat false as
            // an error and not use the list.
            if (first == std::string::npos) return false;
            // For " c@d " the first kept character is at 1 and the last at 3, which gives 3 - 1 +
            // 1 = 3 characters.
            out->push_back(item.substr(first, item.find_last_not_of(" \t") - first + 1));
            item.clear();
            if (*p == '\0') return true;
        } else {
            item += *p;
        }
    }
}

// Sections as bits; a run is one section or all three, the ones the Test
// menu offers (TestValue 1..3 and 0).
constexpr unsigned kCpu = 1, kDisk = 2, kVideo = 4, kAll = kCpu | kDisk | kVideo;

std::string set_tests(BatchOptions& o, const char* v) {
    // The names are collected as bits so that order and repetition do not matter: "cpu,cpu" is
    // still kCpu, and "video,cpu,disk" comes to 7, the same as "all". Blanks are not trimmed here,
    // so "cpu, disk" fails on the unknown name " disk".
    unsigned sections = 0;
    std::string item;
    for (const char* p = v;; ++p) {
        if (*p != ',' && *p != '\0') {
            // "CPU" and "Video" as the Test menu writes them.
            item += static_cast<char>(*p >= 'A' && *p <= 'Z' ? *p - 'A' + 'a' : *p);
            continue;
        }
        // An empty item, as in "cpu," or ",disk", matches no name and ends in the error below,
        // which shows the item in lower case.
        if (item == "all") sections |= kAll;
        else if (item == "cpu") sections |= kCpu;
        else if (item == "disk") sections |= kDisk;
        else if (item == "video") sections |= kVideo;
        else return std::string("unknown test set '") + item + "' (all, cpu, disk or video)";
        item.clear();
        if (*p == '\0') break;
    }
    // Two sections together, such as "cpu,disk" with 1 | 2 = 3, match no case and are refused,
    // since testValue has no number for a pair.
    switch (sections) {
        case kAll: o.testValue = 0; return "";
        case kCpu: o.testValue = 1; return "";
        case kDisk: o.testValue = 2; return "";
        case kVideo: o.testValue = 3; return "";
        default: return std::string("--tests ") + v + ": a run takes one section or all three";
    }
}

// A switch of a pair (--multi/--single): the other one contradicts it.
std::string set_switch(int* field, int value, const char* name, const char* other) {
    // -1 means that neither switch of the pair was given yet. Repeating the same switch is
    // accepted; --multi followed by --single finds 1 where it wants to write 0 and reports that
    // --single contradicts --multi.
    if (*field != -1 && *field != value) return std::string(name) + " contradicts " + other;
    *field = value;
    return "";
}

std::string set_smtp_security(BatchOptions& o, const char* v) {
    // The word is stored before it is checked. That does no harm because a refusal ends the parse
    // with an error. The comparison is exact, so "TLS" in capitals is refused.
    o.smtpSecurity = v;
    const std::string word = v;
    return word == "none" || word == "starttls" || word == "tls" ? "" : "--smtp-security takes none, starttls or tls";
}

std::string set_mail(BatchOptions& o, const char* v) {
    // Addresses are appended, so several --mail options add up to one list in the order they were
    // given.
    return add_addresses(v, &o.mailTo) ? "" : "--mail needs an address between the commas";
}

// --history lists or deletes and runs nothing; --json's file is for a run.
std::string history_option_error(const BatchOptions& o) {
    // An option counts as given once its field has left its default: 0 for testValue and repeat,
    // -1 for the two switch pairs. A new option that steers a run has to be added here and to the
    // same test in parse_batch_options.
    const bool runOptions =
        o.testValue != 0 || o.multi != -1 || o.longTest != -1 || !o.drives.empty() || o.repeat != 0;
    // Called after parse_batch_options has turned "--history --json -" into historyJson and
    // cleared jsonFile, so that spelling does not count as a file here, while "--history --json
    // out.json" does and is refused below.
    const bool files = !o.jsonFile.empty() || !o.openFile.empty() || !o.outFile.empty() || !o.reportFile.empty() ||
                       !o.csvFile.empty();
    // The checks go from top to bottom and the first that fits gives the message, so where several
    // options clash just one reason is shown.
    if (o.history && (runOptions || files))
        return "--history runs no tests: drop the test and file options";
    if (o.history && o.noHistory) return "--no-history contradicts --history";
    if (!o.deleteRun.empty() && !o.history) return "--delete needs --history";
    // These fields show by a value other than 0 or empty that a filter was given. Filters choose
    // what to list, which is why they are refused both without --history and next to --delete,
    // which names its run itself.
    const bool filters = o.historyLimit != 0 || o.historySince != 0 || !o.historyHost.empty();
    if (filters && !o.history) return "--host, --since and --limit need --history";
    if (filters && !o.deleteRun.empty()) return "--delete removes one run: drop --host, --since and --limit";
    // historyJson without --history comes from a --json whose file was left out; outside the list
    // of runs there is no default place to write to, so the value is asked for.
    if (o.historyJson && !o.history) return "--json needs a value";
    // --store-sync is meant to stand alone, so even the switches that start other modes are
    // refused beside it.
    if (o.storeSync && (o.batch || o.history || o.check || runOptions || files))
        return "--store-sync runs no tests: drop the other options (but --store)";
    if (o.checkRuns != 0 && !o.check) return "--check-runs needs --check";
    if (o.machines && o.reportFile.empty()) return "--machines needs --report";
    if (o.machines && (o.batch || o.history || o.check || o.storeSync || runOptions || !o.jsonFile.empty() ||
                       !o.openFile.empty() || !o.outFile.empty() || !o.compareFiles.empty()))
        return "--machines runs no tests: drop the other options (but --report and --store)";
    // With a reference, --check looks at a run already stored, so a new run or a list beside it
    // makes no sense. Without one it needs a run to check, which the next test enforces against
    // --history.
    if (o.check && !o.checkReference.empty() && (o.batch || o.history))
        return "--check " + o.checkReference + " checks a stored run: drop --batch and --history";
    if (o.check && o.history) return "--check needs a run: drop --history";
    return "";
}

// A count of runs as a plain whole number: "3", not "3x", "+3" or "1e2".
std::string set_repeat(BatchOptions& o, const char* v) {
    // A character that is no digit sets n to 101, which ends the loop and fails the range test:
    // "3x" goes 3, then 101. The loop also stops as soon as n passes 100, so n never exceeds 100 *
    // 10 + 9 = 1009 and a long row of digits cannot overflow it.
    int n = 0;
    for (const char* p = v; *p != '\0' && n <= 100; ++p) n = *p >= '0' && *p <= '9' ? n * 10 + (*p - '0') : 101;
    // An empty text and "0" both leave n at 0 and are refused here. Leading zeros are accepted:
    // "007" is 7.
    if (*v == '\0' || n < 1 || n > 100) return std::string("--repeat ") + v + ": a number of runs from 1 to 100";
    o.repeat = n;
    return "";
}

// --history's choice of runs: --host NAME, --since YYYY-MM-DD (from the
// start of that day, UTC), --limit N (the newest N).
std::string set_history_filter(BatchOptions& o, const char* option, const char* v) {
    const std::string name = option;
    if (name == "--host") {
        o.historyHost = v;
        return "";
    }
    if (name == "--since") {
        int y = 0, m = 0, d = 0;
        // Catches a character left over after the day. For "2024-1-1ab" the length is 10 as
        // required, but sscanf fills rest too and returns 4 instead of 3, so the date is refused.
        char rest = 0;
        const bool read = std::strlen(v) == 10 && std::sscanf(v, "%4d-%2d-%2d%c", &y, &m, &d, &rest) == 3;
        // February gets its length from the Gregorian leap year rule: 29 days in 2000 and 2024, 28
        // in 1900 and 2023.
        const int days_in[] = {31, (y % 4 == 0 && y % 100 != 0) || y % 400 == 0 ? 29 : 28, 31, 30, 31, 30,
                               31, 31, 30, 31, 30, 31};
        // The order of these tests matters: days_in is indexed only after m is known to lie in 1
        // to 12, and a text that was not read stops at the first test.
        if (!read || y < 1970 || m < 1 || m > 12 || d < 1 || d > days_in[m - 1])
            return std::string("--since ") + v + ": a date as YYYY-MM-DD, from 1970-01-01";
        // Days since 1970 of a civil date (proleptic Gregorian calendar).
        const int yy = m <= 2 ? y - 1 : y;
        // The year is counted from March, so January and February belong to the year before and a
        // leap day falls at the year's end. An era is a block of 400 years, which always has
        // 146097 days, and yoe is the year within it, 0 to 399. The year is 1970 or later by now,
        // so the divisions never see a negative number.
        const int era = yy / 400, yoe = yy - era * 400;
        // Day of the year from 1 March, which is 0. 1 January has m + 9 = 10, so (153 * 10 + 2) /
        // 5 = 306.
        const int doy = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + d - 1;
        // The last number moves the count so that 1970-01-01 is day 0: yy is 1969, era 4, yoe 369
        // and doy 306, so 584388 + 134685 + 92 - 3 + 306 = 719468, less 719468. In the same way
        // 2024-03-01 comes to day 19783. int64_t{era} makes the sum 64 bits wide, and so the
        // product with 86400 below.
        const int64_t days = int64_t{era} * 146097 + yoe * 365 + yoe / 4 - yoe / 100 + doy - 719468;
        o.historySince = days * 86400;
        return "";
    }
    // What is neither --host nor --since is read as --limit, so a new filter needs its own branch
    // above this point.
    int n = 0;
    // Works like the loop in set_repeat with a higher cap: a wrong character gives 1000001, and
    // the largest value reached before the loop stops is 10000009, which fits an int.
    for (const char* p = v; *p != '\0' && n <= 1000000; ++p) n = *p >= '0' && *p <= '9' ? n * 10 + (*p - '0') : 1000001;
    if (n < 1 || n > 1000000) return std::string("--limit ") + v + ": a number of runs from 1 to 1000000";
    o.historyLimit = n;
    return "";
}

// A run reference is checked before the history is opened: a mistyped one
// is a usage error that leaves no database behind.
std::string set_delete(BatchOptions& o, const char* v) {
    // Only the form of the reference is judged here; whether --history was given as well is left
    // to history_option_error, because the options may come in either order.
    if (!history::is_run_reference(v)) return std::string("--delete ") + v + ": a run's id, @last, @-1 ...";
    o.deleteRun = v;
    return "";
}

}  // namespace

// The order here is the order of --help and of the man page.
const BatchOption kBatchOptionTable[] = {
    {"--batch", nullptr, nullptr, "run one benchmark run headless and end",
     [](BatchOptions& o, const char*) { o.batch = true; return std::string(); }},
    {"--tests", nullptr, "all|cpu|disk|video", "sections to run (default all); a comma list\n"
     "may name one section or all three",
     set_tests},
    {"--multi", nullptr, nullptr, "CPU tests multi-threaded (default: preferences)",
     [](BatchOptions& o, const char*) { return set_switch(&o.multi, 1, "--multi", "--single"); }},
    {"--single", nullptr, nullptr, "CPU tests single-threaded (default: preferences)",
     [](BatchOptions& o, const char*) { return set_switch(&o.multi, 0, "--single", "--multi"); }},
    {"--long", nullptr, nullptr, "long test (default: preferences)",
     [](BatchOptions& o, const char*) { return set_switch(&o.longTest, 1, "--long", "--short"); }},
    {"--short", nullptr, nullptr, "short test (default: preferences)",
     [](BatchOptions& o, const char*) { return set_switch(&o.longTest, 0, "--short", "--long"); }},
    {"--progress", nullptr, nullptr,
     "show the test under way on standard error even when\n"
     "it is no terminal (on a terminal it always shows)",
     [](BatchOptions& o, const char*) { o.progress = true; return std::string(); }},
    {"--drive", nullptr, "DIR", "test the drive holding DIR, its test file in DIR\n(repeatable)",
     [](BatchOptions& o, const char* v) { o.drives.push_back(v); return std::string(); }, true},
    {"--out", nullptr, "FILE", "also save the results log as a result file",
     [](BatchOptions& o, const char* v) { o.outFile = v; return std::string(); }},
    {"--json", nullptr, "FILE", "also write the run's results as a JSON document\n"
     "(with --compare: the comparison; with --history and\n"
     "no FILE: the list as JSON)",
     [](BatchOptions& o, const char* v) {
         // An empty text means that the value was left out. The parser refuses both "--json=" and
         // an empty argument before apply is called, so the two cases cannot be mixed up.
         if (*v == '\0') o.historyJson = true;
         else o.jsonFile = v;
         return std::string();
     }, false, false, true},
    {"--no-history", nullptr, nullptr, "keep this run out of the history of runs",
     [](BatchOptions& o, const char*) { o.noHistory = true; return std::string(); }},
    {"--history", nullptr, nullptr,
     "list the runs in the history, newest first (run no\n"
     "tests; needs no --batch)",
     [](BatchOptions& o, const char*) { o.history = true; return std::string(); }},
    {"--delete", nullptr, "ID", "with --history: remove run ID (or @last, @-1 ...)\nfrom the history",
     set_delete},
    {"--host", nullptr, "NAME", "with --history: only the runs of host NAME",
     [](BatchOptions& o, const char* v) { return set_history_filter(o, "--host", v); }},
    {"--since", nullptr, "DATE", "with --history: only the runs since DATE\n(YYYY-MM-DD, from 00:00 UTC)",
     [](BatchOptions& o, const char* v) { return set_history_filter(o, "--since", v); }},
    {"--limit", nullptr, "N", "with --history: only the newest N runs",
     [](BatchOptions& o, const char* v) { return set_history_filter(o, "--limit", v); }},
    {"--store", nullptr, "URI",
     "also keep the runs in the shared PostgreSQL store at\n"
     "URI (postgresql://USER@HOST/DB; its password comes\n"
     "from ~/.pgpass); with --history: list the store's runs",
     [](BatchOptions& o, const char* v) { o.storeAddress = v; return std::string(); }},
    {"--store-sync", nullptr, nullptr,
     "send the runs of the history that the store lacks,\n"
     "oldest first, and end (runs no tests)",
     [](BatchOptions& o, const char*) { o.storeSync = true; return std::string(); }},
    {"--check", nullptr, "[REF]",
     "after the run, or for the stored run REF: compare\n"
     "its figures with this machine's earlier runs of the\n"
     "same settings; exit status 3 when one fell",
     [](BatchOptions& o, const char* v) {
         // An empty reference stands for the run about to be made. A filled one makes the parser
         // treat --check as a mode of its own that needs no --batch.
         o.check = true;
         o.checkReference = v;
         return std::string();
     }, false, false, true},
    {"--check-runs", nullptr, "N", "with --check: the earlier runs to compare with\n(3 to 100, default 5)",
     [](BatchOptions& o, const char* v) {
         // strtol stops at the first character it cannot use, so "5x" leaves end on the x and is
         // refused. An empty text leaves end on the final zero and has to be tested by itself. A
         // number too large for long comes back as the largest long and fails the range test.
         char* end = nullptr;
         const long n = std::strtol(v, &end, 10);
         if (*v == '\0' || *end != '\0' || n < 3 || n > 100)
             return std::string("--check-runs takes a number from 3 to 100, not '") + v + "'";
         // n lies between 3 and 100 here, so the cast loses nothing.
         o.checkRuns = static_cast<int>(n);
         return std::string();
     }},
    {"--report", nullptr, "FILE",
     "also write the results (of the run, or of the files\n"
     "of --open or --compare) as an HTML page, with bar\n"
     "charts of the scores against the reference machine",
     [](BatchOptions& o, const char* v) { o.reportFile = v; return std::string(); }},
    {"--csv", nullptr, "FILE",
     "also write the figures as CSV, a row per test and\n"
     "figure (with --compare: a column per document)",
     [](BatchOptions& o, const char* v) { o.csvFile = v; return std::string(); }},
    {"--machines", nullptr, "[PATTERN]",
     "with --report and a store: the page is of the store's\n"
     "machines, the latest run of each host side by side\n"
     "and each host's marks over its runs (with PATTERN:\n"
     "the hosts whose processor model holds it); runs no tests",
     [](BatchOptions& o, const char* v) {
         o.machines = true;
         o.machinesPattern = v;
         return std::string();
     }, false, false, true},
    {"--open", nullptr, "FILE",
     "print a result file's lines as the log holds them\n"
     "(run no tests; with --out, save them again)",
     [](BatchOptions& o, const char* v) { o.openFile = v; return std::string(); }},
    {"--compare", nullptr, "A B [C ...]",
     "set result files or JSON documents side by side:\n"
     "each test's rate and score, and the change against\n"
     "A in per cent (runs no tests, needs no --batch); a\n"
     "run of the history is named by its id, @last, @-1 ...",
     [](BatchOptions& o, const char* v) { o.compareFiles.push_back(v); return std::string(); }, false, true},
    {"--repeat", nullptr, "N",
     "run the sections N times (1 to 100), then print each\n"
     "test's mean, standard deviation and coefficient of\n"
     "variation over the runs",
     set_repeat},
    {"--print-pdf", nullptr, "FILE",
     "print the log's pages into a PDF file (after the run\n"
     "or --open; an empty log writes no file)",
     [](BatchOptions& o, const char* v) { o.printPdf = v; return std::string(); }},
    {"--paper", nullptr, "PAPER",
     "the paper of --print-pdf: A4 (the default), Letter,\n"
     "Legal, A5 or WIDTHxHEIGHTmm",
     [](BatchOptions& o, const char* v) {
         // A width above 0 is later taken as the sign that --paper was given, so an accepted paper
         // has to leave one.
         return paper_size_points(v, &o.paperWidthPt, &o.paperHeightPt)
                    ? std::string()
                    : std::string("--paper ") + v + ": A4, Letter, Legal, A5 or WIDTHxHEIGHTmm (30 to 1000 mm)";
     }},
    {"--print", nullptr, "QUEUE", "print the log's pages on a print queue, no dialog,\n"
     "on the queue's own paper",
     [](BatchOptions& o, const char* v) { o.printQueue = v; return std::string(); }},
    {"--mail", nullptr, "ADDRESS",
     "at the end, mail the log to ADDRESS (repeatable,\n"
     "or a comma list), if the run finished",
     set_mail, true},
    {"--smtp-server", nullptr, "HOST[:PORT]", "with --mail: this server instead of the stored one",
     [](BatchOptions& o, const char* v) { o.smtpServer = v; return std::string(); }},
    {"--smtp-security", nullptr, "none|starttls|tls",
     "with --mail: the connection's security (port 25, 587\n"
     "or 465 unless the server names its own)",
     set_smtp_security},
    {"--smtp-user", nullptr, "USER",
     "with --mail: log in as USER, with the password of\n"
     "$QUOBRIX_SMTP_PASSWORD or --smtp-password-file",
     [](BatchOptions& o, const char* v) { o.smtpUser = v; return std::string(); }},
    {"--smtp-password-file", nullptr, "FILE",
     "with --mail: the login's password, read from FILE\n"
     "(yours, mode 0600 or stricter)",
     [](BatchOptions& o, const char* v) { o.smtpPasswordFile = v; return std::string(); }},
    {"--sender", nullptr, "ADDRESS", "with --mail: this sender instead of the stored one",
     [](BatchOptions& o, const char* v) { o.sender = v; return std::string(); }},
    {"--subject", nullptr, "TEXT", "with --mail: the mail's subject",
     [](BatchOptions& o, const char* v) { o.subject = v; return std::string(); }},
    {"--version", nullptr, nullptr, "show the version, the compiler and the build\ntype, and end",
     [](BatchOptions& o, const char*) { o.version = true; return std::string(); }},
    {"--help", "-h", nullptr, "show this list of options and end",
     [](BatchOptions& o, const char*) { o.help = true; return std::string(); }},
};
// Has to be worked out here, where the array's size is known: the header declares the table
// without one, so sizeof does not work on it in other files.
const size_t kBatchOptionCount = sizeof kBatchOptionTable / sizeof kBatchOptionTable[0];

namespace {

// The option an argument names: "--out", "-h", or "--out=FILE" (its name
// up to the '=').
const BatchOption* find_option(const char* arg) {
    // Only an argument that starts with -- is split at its '='. A value such as "a=b.json" is
    // therefore compared whole, and so is "-h=x", which matches nothing.
    const char* equals = std::strncmp(arg, "--", 2) == 0 ? std::strchr(arg, '=') : nullptr;
    const size_t length = equals != nullptr ? static_cast<size_t>(equals - arg) : std::strlen(arg);
    for (const BatchOption& opt : kBatchOptionTable) {
        // The lengths must agree as well as the characters, so "--print" does not match
        // "--print-pdf" and shortened names are not accepted.
        if (std::strlen(opt.name) == length && std::strncmp(arg, opt.name, length) == 0) return &opt;
        if (equals == nullptr && opt.shortName != nullptr && std::strcmp(arg, opt.shortName) == 0) return &opt;
    }
    // The parser also uses nullptr to tell a value from an option: a list or an optional value
    // ends at the first argument for which this function finds a row.
    return nullptr;
}

// The value written into the argument itself ("--out=FILE"), or nullptr.
const char* attached_value(const char* arg) {
    // The first '=' divides name from value, so "--out=a=b" gives "a=b". The result points into
    // the argument and lives as long as argv does.
    const char* equals = std::strncmp(arg, "--", 2) == 0 ? std::strchr(arg, '=') : nullptr;
    return equals != nullptr ? equals + 1 : nullptr;
}

// "--out" of "--out=FILE", for messages.
std::string option_word(const char* arg) {
    // value - 1 is the place of the '='. In "--out=FILE" the value starts at 6, so the first 5
    // characters are kept.
    const char* value = attached_value(arg);
    return value != nullptr ? std::string(arg, static_cast<size_t>(value - 1 - arg)) : std::string(arg);
}

// "-h, --help" or "--out FILE", as --help shows it.
std::string option_label(const BatchOption& opt) {
    std::string label = opt.shortName != nullptr ? std::string(opt.shortName) + ", " + opt.name : opt.name;
    if (opt.valueName != nullptr) label += std::string(" ") + opt.valueName;
    return label;
}

// Every value an option takes from the command line comes through here. An
// empty one is refused for every option alike: read as "not given" it would
// turn `--open ""` into a benchmark run and `--out ""` into no file at all.
std::string apply_value(BatchOptions& o, const BatchOption& opt, const char* value) {
    // An optional value that was left out does not pass through here: the parser then hands the
    // empty text to apply directly.
    if (*value == '\0') return std::string(opt.name) + " needs a value, not an empty one";
    return opt.apply(o, value);
}

}  // namespace

// Works in two passes. The loop reads the arguments one by one and can judge just a single option;
// what depends on several of them waits until the loop is done, so the order on the command line
// does not matter to those checks. Fields set before an error keep their values, so error has to
// be looked at before anything else in the result.
BatchOptions parse_batch_options(int argc, char** argv) {
    BatchOptions o;
    std::vector<const BatchOption*> given;
    for (int i = 1; i < argc && o.error.empty(); ++i) {
        const BatchOption* opt = find_option(argv[i]);
        // Looked up before the push below, or each option would find itself. An unknown option
        // pushes nullptr, but its error ends the loop, so that entry is never compared again.
        const bool again = std::find(given.begin(), given.end(), opt) != given.end();
        given.push_back(opt);
        const char* attached = attached_value(argv[i]);
        if (opt == nullptr) {
            o.error = "unknown option '" + option_word(argv[i]) + "'";
        } else if (attached != nullptr && opt->valueName == nullptr) {
            o.error = std::string(opt->name) + " takes no value";
        } else if (attached != nullptr && *attached == '\0') {
            // Attached values go straight to apply, so the empty one is stopped here. Otherwise
            // "--json=" would reach apply as the empty text that stands for a value left out.
            o.error = std::string(opt->name) + " needs a value";
        } else if (attached != nullptr) {
            // "--out=FILE" says the same as "--out FILE"; a list goes on
            // with the arguments after it.
            if (again && !opt->repeatable) {
                o.error = std::string(opt->name) + " given twice";
                // The error is set, so the loop's own condition ends the walk at the next test.
                continue;
            }
            o.error = opt->apply(o, attached);
            int values = 1;
            // Starts from the one value already attached: "--compare=A B C" takes B and C here and
            // ends with values at 3. The argument that ends the list is not consumed; the outer
            // loop reads it next.
            while (opt->list && o.error.empty() && i + 1 < argc && find_option(argv[i + 1]) == nullptr) {
                o.error = opt->apply(o, argv[++i]);
                ++values;
            }
            if (opt->list && o.error.empty() && values < 2) o.error = std::string(opt->name) + " needs two files or more";
        } else if (opt->optionalValue && (i + 1 >= argc || find_option(argv[i + 1]) != nullptr)) {
            // Reached when the arguments end or the next one is an option: in "--check --batch"
            // the reference is left out, while "--check @last" goes on to the last branch.
            o.error = again ? std::string(opt->name) + " given twice" : opt->apply(o, "");
        } else if (opt->valueName != nullptr && !opt->list && i + 1 >= argc) {
            // Has to come before the last branch, which reads argv[++i] without a test of its own.
            // Lists are left out because they count their values themselves.
            o.error = std::string(opt->name) + " needs a value";
        } else if (again && opt->valueName != nullptr && !opt->repeatable) {
            // Which of two files, queues or servers was meant is no one's guess.
            o.error = std::string(opt->name) + " given twice";
        } else if (opt->list) {
            // The values run up to the next option.
            int values = 0;
            // The same loop as for an attached list, but starting from 0, so "--compare A" ends
            // with 1 and is refused below.
            while (o.error.empty() && i + 1 < argc && find_option(argv[i + 1]) == nullptr) {
                o.error = apply_value(o, *opt, argv[++i]);
                ++values;
            }
            if (o.error.empty() && values < 2) o.error = std::string(opt->name) + " needs two files or more";
        } else {
            // The next argument is taken as the value. A switch gets nullptr, so its apply
            // function must not read it.
            o.error = opt->valueName != nullptr ? apply_value(o, *opt, argv[++i]) : opt->apply(o, nullptr);
        }
    }
    const bool compare = !o.compareFiles.empty();
    // "--history --json -": the list, on standard output as ever.
    if (o.history && o.jsonFile == "-") o.historyJson = true, o.jsonFile.clear();
    // Two documents on one standard output could not be told apart.
    const int toStdout = (o.jsonFile == "-") + (o.reportFile == "-") + (o.csvFile == "-");
    // Comes after the --history step above, so a list sent to standard output no longer counts as
    // a --json file. Each comparison adds 0 or 1.
    if (o.error.empty() && toStdout > 1) o.error = "only one of --json, --report and --csv can write to standard output";
    // These modes start no benchmark run and so need no --batch. --check belongs to them only with
    // a reference; by itself it follows a run and needs one.
    const bool standalone = o.history || o.storeSync || o.machines || (o.check && !o.checkReference.empty());
    // argc > 1 lets the bare command through, which starts the window.
    if (o.error.empty() && !o.batch && !o.help && !o.version && !compare && !standalone && argc > 1)
        o.error = "options need --batch";
    // The same test as in history_option_error; the two have to be changed together.
    bool runOptions = o.testValue != 0 || o.multi != -1 || o.longTest != -1 || !o.drives.empty() || o.repeat != 0;
    // --json is refused as well because it describes a run's results, while --report and --csv can
    // also be made from an opened file.
    if (o.error.empty() && !o.openFile.empty() && (runOptions || !o.jsonFile.empty()))
        o.error = "--open runs no tests: drop the test options";
    if (o.error.empty() && compare && runOptions) o.error = "--compare runs no tests: drop the test options";
    // Options that read, save, print or mail the log. --json, --report and --csv are missing on
    // purpose of the check below: a comparison can be written in those forms.
    const bool logOptions = !o.openFile.empty() || !o.outFile.empty() || !o.printPdf.empty() || !o.printQueue.empty() ||
                            !o.mailTo.empty();
    if (o.error.empty() && compare && logOptions)
        o.error = "--compare makes no log: drop --open, --out, --print-pdf, --print and --mail";
    // Runs after the --open and --compare checks, so their messages win when both would apply.
    if (o.error.empty()) o.error = history_option_error(o);
    // The width stays 0 unless --paper was accepted, which makes it the sign that the option was
    // given.
    if (o.error.empty() && o.paperWidthPt > 0 && o.printPdf.empty()) o.error = "--paper needs --print-pdf";
    // A drive is for the disk test: without it, asking for one is a mistake.
    if (o.error.empty() && !o.drives.empty() && o.testValue != 0 && o.testValue != 2)
        o.error = "--drive needs the disk test (--tests disk or all)";
    // An empty field can be read as "not given" because the parser refuses empty values for these
    // options.
    bool mailOptions = !o.smtpServer.empty() || !o.sender.empty() || !o.subject.empty() || !o.smtpSecurity.empty() ||
                       !o.smtpUser.empty() || !o.smtpPasswordFile.empty();
    if (o.error.empty() && mailOptions && o.mailTo.empty())
        o.error = "--smtp-server, --smtp-security, --smtp-user, --smtp-password-file, --sender and --subject need --mail";
    return o;
}

namespace {

// `text` (its line breaks taken as blanks) in lines of at most `width`
// columns: the first starts after `first` columns already written, the
// others after `indent`.
std::string fill(const std::string& text, size_t first, const std::string& indent, size_t width) {
    // out holds the finished text and word the one being read. column counts bytes, which equals
    // columns as long as the texts are plain ASCII.
    std::string out, word;
    size_t column = first;
    // True while the current line has no word yet. It keeps a blank from being put before the
    // first word, and it keeps a word wider than the line from being wrapped again and again: such
    // a word is written whole and runs past the width.
    bool bare = true;
    for (size_t k = 0; k <= text.size(); ++k) {
        // One blank is imagined behind the end of the text, so the last word is written by the
        // same steps as the others.
        const char c = k < text.size() ? text[k] : ' ';
        if (c != ' ' && c != '\n') {
            word += c;
            continue;
        }
        // Several blanks or line breaks in a row leave an empty word and so shrink to one blank.
        if (word.empty()) continue;
        // The 1 is the blank before the word. With width 80 and 75 columns written, a word of 4
        // ends exactly at 80 and stays; a word of 5 would reach 81 and goes to a new line.
        if (!bare && column + 1 + word.size() > width) {
            out += "\n" + indent;
            column = indent.size();
            bare = true;
        }
        out += (bare ? "" : " ") + word;
        column += (bare ? 0 : 1) + word.size();
        bare = false;
        word.clear();
    }
    return out;
}

constexpr size_t kHelpWidth = 80;

}  // namespace

std::string batch_usage() {
    // The widest label has to be known before any line is written, so the table is gone through
    // twice.
    size_t width = 0;
    for (const BatchOption& opt : kBatchOptionTable) width = std::max(width, option_label(opt).size());
    // Two blanks before the label and two after the widest one. That is "--smtp-security
    // none|starttls|tls" with 33 characters, so the help starts after 37 columns and has 43 left.
    const std::string indent(2 + width + 2, ' ');
    std::string text = std::string("Usage: ") + kBatchSynopsis + "\n" + kBatchDescription + "\nOptions (with --batch):\n";
    for (const BatchOption& opt : kBatchOptionTable) {
        std::string label = option_label(opt);
        // width is the largest label size, so the subtraction cannot go below 2. "--out FILE" has
        // 10 characters and gets 33 + 2 - 10 = 25 blanks, which again makes 37 columns.
        text += "  " + label + std::string(width + 2 - label.size(), ' ');
        text += fill(opt.help, indent.size(), indent, kHelpWidth) + "\n";
    }
    // 13 is the length of "Exit status: ", already on the line when fill starts. If that heading
    // changes, the number has to follow.
    return text + "Exit status: " + fill(kBatchExitStatus, 13, "", kHelpWidth) + "\n";
}

std::string usage_error_text(const std::string& reason) {
    // The line break after the reason is added here, so the messages themselves are written
    // without one.
    return "quobrix: " + reason + "\nTry 'quobrix --help'.\n";
}
