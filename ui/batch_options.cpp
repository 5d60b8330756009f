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
    "  --open FILE                 print a result file's lines as the log holds them\n"
    "                              (run no tests; with --out, save them again)\n"
    "  --print-pdf FILE            print the log's pages into a PDF file (after the run\n"
    "                              or --open; an empty log writes no file)\n"
    "  --print QUEUE               print the log's pages on a print queue, no dialog\n"
    "  --help                      this text\n"
    "Exit status: 0 the run finished (or the file was read), 1 it ended early\n"
    "(or the file could not be read, or printing failed), 2 usage error.\n";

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
        } else {
            o.error = std::string("unknown option '") + a + "'";
            break;
        }
    }
    if (o.error.empty() && !o.batch && !o.help && argc > 1) o.error = "options need --batch";
    bool runOptions = o.testValue != 0 || o.multi != -1 || o.longTest != -1 || !o.drives.empty();
    if (o.error.empty() && !o.openFile.empty() && runOptions) o.error = "--open runs no tests: drop the test options";
    return o;
}
std::vector<std::string> batch_drive_requests;
