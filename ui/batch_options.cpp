#include "ui/batch_options.h"

#include <cstring>

const char* const kBatchUsage =
    "Usage: quobrix [--batch [options]]\n"
    "Without arguments quobrix starts its window. With --batch it runs one\n"
    "benchmark run headless, prints every line of the results log and ends.\n"
    "Options (with --batch):\n"
    "  --tests all|cpu|disk|video  sections to run (default all)\n"
    "  --multi | --single          CPU tests multi- or single-threaded (default: preferences)\n"
    "  --long | --short            long or short test (default: preferences)\n"
    "  --drive PATH                test the drive holding PATH (repeatable)\n"
    "  --out FILE                  also save the results log as a result file\n"
    "  --json FILE                 also write the run's results as a JSON document\n"
    "  --open FILE                 print a result file's lines as the log holds them\n"
    "                              (run no tests; with --out, save them again)\n"
    "  --print-pdf FILE            print the log's pages into a PDF file (after the run\n"
    "                              or --open; an empty log writes no file)\n"
    "  --print QUEUE               print the log's pages on a print queue, no dialog\n"
    "  --mail ADDRESS              at the end, mail the log to ADDRESS (repeatable,\n"
    "                              or a comma list), if the run finished\n"
    "  --smtp-server HOST[:PORT]   with --mail: this server instead of the stored one\n"
    "  --sender ADDRESS            with --mail: this sender instead of the stored one\n"
    "  --subject TEXT              with --mail: the mail's subject\n"
    "  --help                      this text\n"
    "Exit status: 0 the run finished (or the file was read, and with --mail the\n"
    "server accepted the mail), 1 it ended early (or the file could not be read,\n"
    "printing failed, or the mail was not accepted), 2 usage error.\n";

namespace {

// "a@b, c@d" and repeated options alike: one address each, blanks trimmed.
bool add_addresses(const char* list, std::vector<std::string>* out) {
    std::string item;
    for (const char* p = list;; ++p) {
        if (*p == ',' || *p == '\0') {
            size_t first = item.find_first_not_of(" \t");
            if (first == std::string::npos) return false;
            out->push_back(item.substr(first, item.find_last_not_of(" \t") - first + 1));
            item.clear();
            if (*p == '\0') return true;
        } else {
            item += *p;
        }
    }
}

}  // namespace

BatchOptions parse_batch_options(int argc, char** argv) {
    BatchOptions o;
    for (int i = 1; i < argc; ++i) {
        const char* a = argv[i];
        auto value = [&](const char* name) -> const char* {
            if (i + 1 >= argc) {
                o.error = std::string(name) + " needs a value";
                return nullptr;
            }
            return argv[++i];
        };
        if (std::strcmp(a, "--batch") == 0) o.batch = true;
        else if (std::strcmp(a, "--help") == 0 || std::strcmp(a, "-h") == 0) o.help = true;
        else if (std::strcmp(a, "--multi") == 0) o.multi = 1;
        else if (std::strcmp(a, "--single") == 0) o.multi = 0;
        else if (std::strcmp(a, "--long") == 0) o.longTest = 1;
        else if (std::strcmp(a, "--short") == 0) o.longTest = 0;
        else if (std::strcmp(a, "--tests") == 0) {
            const char* v = value("--tests");
            if (v == nullptr) break;
            if (std::strcmp(v, "all") == 0) o.testValue = 0;
            else if (std::strcmp(v, "cpu") == 0) o.testValue = 1;
            else if (std::strcmp(v, "disk") == 0) o.testValue = 2;
            else if (std::strcmp(v, "video") == 0) o.testValue = 3;
            else { o.error = std::string("unknown test set '") + v + "'"; break; }
        } else if (std::strcmp(a, "--out") == 0) {
            const char* v = value("--out");
            if (v == nullptr) break;
            o.outFile = v;
        } else if (std::strcmp(a, "--json") == 0) {
            const char* v = value("--json");
            if (v == nullptr) break;
            o.jsonFile = v;
        } else if (std::strcmp(a, "--open") == 0) {
            const char* v = value("--open");
            if (v == nullptr) break;
            o.openFile = v;
        } else if (std::strcmp(a, "--print-pdf") == 0) {
            const char* v = value("--print-pdf");
            if (v == nullptr) break;
            o.printPdf = v;
        } else if (std::strcmp(a, "--print") == 0) {
            const char* v = value("--print");
            if (v == nullptr) break;
            o.printQueue = v;
        } else if (std::strcmp(a, "--drive") == 0) {
            const char* v = value("--drive");
            if (v == nullptr) break;
            o.drives.push_back(v);
        } else if (std::strcmp(a, "--mail") == 0) {
            const char* v = value("--mail");
            if (v == nullptr) break;
            if (!add_addresses(v, &o.mailTo)) { o.error = "--mail needs an address between the commas"; break; }
        } else if (std::strcmp(a, "--smtp-server") == 0) {
            const char* v = value("--smtp-server");
            if (v == nullptr) break;
            o.smtpServer = v;
        } else if (std::strcmp(a, "--sender") == 0) {
            const char* v = value("--sender");
            if (v == nullptr) break;
            o.sender = v;
        } else if (std::strcmp(a, "--subject") == 0) {
            const char* v = value("--subject");
            if (v == nullptr) break;
            o.subject = v;
        } else {
            o.error = std::string("unknown option '") + a + "'";
            break;
        }
    }
    if (o.error.empty() && !o.batch && !o.help && argc > 1) o.error = "options need --batch";
    bool runOptions = o.testValue != 0 || o.multi != -1 || o.longTest != -1 || !o.drives.empty() || !o.jsonFile.empty();
    if (o.error.empty() && !o.openFile.empty() && runOptions) o.error = "--open runs no tests: drop the test options";
    bool mailOptions = !o.smtpServer.empty() || !o.sender.empty() || !o.subject.empty();
    if (o.error.empty() && mailOptions && o.mailTo.empty()) o.error = "--smtp-server, --sender and --subject need --mail";
    return o;
}
