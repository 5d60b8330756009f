// Command-line options of batch mode.
#pragma once
#include <string>
#include <vector>

struct BatchOptions {
    bool batch = false;
    bool help = false;
    int testValue = 0;   // 0 all, 1 cpu, 2 disk, 3 video
    int multi = -1;      // -1: the stored setting
    int longTest = -1;
    std::string outFile;
    std::string jsonFile;  // --json: the run's results as a JSON document
    std::string openFile;  // --open: print this result file's lines instead of running tests
    std::string printPdf;    // --print-pdf: the log's pages also go to this PDF file
    std::string printQueue;  // --print: ... and to this print queue
    std::vector<std::string> drives;
    // --mail: mail the log at the end to these addresses, through this
    // server and sender (empty: the stored ones), with this subject.
    std::vector<std::string> mailTo;
    std::string smtpServer, sender, subject;
    std::string error;   // non-empty: a usage error
};

BatchOptions parse_batch_options(int argc, char** argv);
extern const char* const kBatchUsage;

