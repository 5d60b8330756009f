// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ui/batch_options.h"

namespace {
// Checks what parse_batch_options makes of argument lists. Each test hands parse the arguments and
// compares the fields, or the exact error text, of the BatchOptions that comes back. The helper
// puts a program name in front, as main would receive it, and passes pointers into its own copies
// of the strings, which live until the call returns. Most rules stand in tables that pair a
// command line with its expected value or message, so a further case is usually one more row.
BatchOptions parse(std::vector<std::string> args) {
    std::vector<char*> argv;
    static std::string prog = "quobrix";
    argv.push_back(prog.data());
    // The loop must go by reference: a copy would die at the end of each pass and leave its
    // pointer in argv dangling.
    for (std::string& a : args) argv.push_back(a.data());
    return parse_batch_options(static_cast<int>(argv.size()), argv.data());
}
}  // namespace

TEST(BatchOptions, AcceptedCommandLines) {
    // A line without arguments is valid: it asks for no batch run and gives no error.
    BatchOptions o = parse({});
    EXPECT_FALSE(o.batch);
    EXPECT_TRUE(o.error.empty());

    o = parse({"--batch", "--tests", "cpu", "--single", "--short", "--out", "r.bmf", "--drive", "/", "--drive", "/home",
               "--json", "r.json", "--report", "r.html"});
    EXPECT_TRUE(o.batch);
    EXPECT_EQ(o.testValue, 1);
    // multi has three states: 0 for --single, 1 for --multi and, as checked further down, -1 when
    // neither is given.
    EXPECT_EQ(o.multi, 0);
    EXPECT_EQ(o.longTest, 0);
    EXPECT_EQ(o.outFile, "r.bmf");
    EXPECT_EQ(o.jsonFile, "r.json");
    EXPECT_EQ(o.reportFile, "r.html");
    // --drive may be repeated; its values collect in the order given.
    EXPECT_EQ(o.drives, (std::vector<std::string>{"/", "/home"}));

    struct Case {
        const char* set;
        int value;
    } sets[] = {{"all", 0}, {"cpu", 1}, {"disk", 2}, {"video", 3}};
    for (const Case& c : sets) EXPECT_EQ(parse({"--batch", "--tests", c.set}).testValue, c.value);
    // A comma list in any order; naming all three, or all, is the full run.
    const Case lists[] = {{"cpu,cpu", 1}, {"video,disk,cpu", 0}, {"cpu,all", 0}, {"all,video", 0}, {"disk,disk", 2}};
    // A section named twice counts once: cpu,cpu stays 1 and disk,disk stays 2, and neither is
    // refused as a mixture of sections.
    for (const Case& c : lists) {
        BatchOptions l = parse({"--batch", "--tests", c.set});
        EXPECT_EQ(l.testValue, c.value) << c.set;
        EXPECT_EQ(l.error, "") << c.set;
    }
    EXPECT_EQ(parse({"--batch", "--single", "--single"}).multi, 0) << "a switch repeated says the same";
    // Drives, unlike sections, are not thinned out: the same path given twice stays as two
    // entries.
    EXPECT_EQ(parse({"--batch", "--drive", "/", "--drive", "/"}).drives.size(), 2u);
    EXPECT_TRUE(parse({"--version"}).version) << "needs no --batch";
    EXPECT_EQ(parse({"--batch", "--multi", "--long"}).multi, 1);
    EXPECT_EQ(parse({"--batch"}).multi, -1) << "without an option the stored setting holds";
    EXPECT_TRUE(parse({"--help"}).help);
}

// "--option=value" says what "--option value" says; a list goes on after
// its first value; --tests takes its sections in any case.
TEST(BatchOptions, ValuesAfterAnEqualsSign) {
    // Each row holds one command line written both ways. The loop parses both and compares the
    // fields, so the expected values need not be spelled out.
    const struct {
        std::vector<std::string> joined, apart;
    } cases[] = {
        {{"--batch", "--tests=CPU", "--out=r.bmf"}, {"--batch", "--tests", "cpu", "--out", "r.bmf"}},
        {{"--batch", "--json=a=b.json", "--drive=/", "--drive=/home"},
         {"--batch", "--json", "a=b.json", "--drive", "/", "--drive", "/home"}},
        {{"--compare=a.bmf", "b.bmf", "--csv=-"}, {"--compare", "a.bmf", "b.bmf", "--csv", "-"}},
        {{"--batch", "--repeat=3", "--tests=Video,DISK,cpu"}, {"--batch", "--repeat", "3", "--tests", "all"}},
    };
    for (const auto& c : cases) {
        const BatchOptions j = parse(c.joined), a = parse(c.apart);
        // This comes before the comparisons for a reason: two lines that failed in the same way
        // would agree in every field and prove nothing.
        EXPECT_EQ(j.error, "") << c.joined[1];
        EXPECT_EQ(j.error, a.error);
        // In the last row Video,DISK,cpu has to equal all, which checks the ignored case and the
        // full set at once.
        EXPECT_EQ(j.testValue, a.testValue) << c.joined[1];
        EXPECT_EQ(j.outFile, a.outFile);
        // Only the first equals sign parts the option from its value, so --json=a=b.json names the
        // file a=b.json.
        EXPECT_EQ(j.jsonFile, a.jsonFile);
        EXPECT_EQ(j.csvFile, a.csvFile);
        EXPECT_EQ(j.drives, a.drives);
        EXPECT_EQ(j.compareFiles, a.compareFiles);
        EXPECT_EQ(j.repeat, a.repeat);
    }
    // An '=' in a value that follows its option apart is the value's own.
    EXPECT_EQ(parse({"--batch", "--out", "--x=1"}).outFile, "--x=1");
    EXPECT_EQ(parse({"--batch", "--single=1"}).error, "--single takes no value");
    // Nothing after the equals sign gives this shorter message. An empty argument standing apart,
    // as in the --repeat case further down, is answered with "needs a value, not an empty one".
    EXPECT_EQ(parse({"--batch", "--out="}).error, "--out needs a value");
    // usage_error_text adds the program's name, the hint and the line ends, so the messages in
    // error carry none of these.
    EXPECT_EQ(usage_error_text("--out needs a value"), "quobrix: --out needs a value\nTry 'quobrix --help'.\n");
}

// These lines need only give some error; the tests below compare the wording where it matters.
TEST(BatchOptions, UsageErrors) {
    // Among them are a missing value, an unknown set, an unknown option, a test switch without
    // --batch, a stray file name, and --json together with --open.
    const std::vector<std::vector<std::string>> bad = {
        {"--batch", "--tests"}, {"--batch", "--tests", "gpu"}, {"--batch", "--bogus"},
        {"--batch", "--out"},   {"--single"},                  {"file.bmf"},
        {"--batch", "--json"},  {"--batch", "--open", "r.bmf", "--json", "r.json"},
    };
    for (const auto& args : bad) EXPECT_FALSE(parse(args).error.empty()) << args.back();
}

// An empty value is no value, for every option of the table that takes
// one (also those added later): each is refused before anything runs.
TEST(BatchOptions, AnEmptyValueIsAUsageErrorForEveryOptionThatTakesOne) {
    for (size_t k = 0; k < kBatchOptionCount; ++k) {
        const BatchOption& opt = kBatchOptionTable[k];
        // An option without a valueName is a plain switch, so it has no value that could be empty.
        if (opt.valueName == nullptr) continue;
        const std::string want = std::string(opt.name) + " needs a value, not an empty one";
        // A list option refuses an empty value wherever it stands in the list.
        const std::vector<std::vector<std::string>> lines =
            opt.list ? std::vector<std::vector<std::string>>{{"--batch", opt.name, "", "b"}, {"--batch", opt.name, "a", ""}}
                     : std::vector<std::vector<std::string>>{{"--batch", opt.name, ""}, {"--history", opt.name, ""}};
        // A list option is tried with the empty value first and last, any other under both --batch
        // and --history. The empty value has to be reported ahead of any complaint that the option
        // does not belong with --history.
        for (const auto& args : lines) EXPECT_EQ(parse(args).error, want) << args[0] << " " << opt.name;
    }
}

// --delete names a run as the history does; anything else is refused
// before a database is opened or made.
TEST(BatchOptions, DeleteTakesOnlyARunReference) {
    for (const char* ref : {"17", "@last", "@-1", "@-12"}) {
        BatchOptions o = parse({"--history", "--delete", ref});
        EXPECT_EQ(o.error, "") << ref;
        // The reference is kept as typed: @-12 is not turned into a run's id at this stage.
        EXPECT_EQ(o.deleteRun, ref);
    }
    // These are near misses: -1 lacks the @, @- lacks its number, and the space in " 3" is not
    // skipped. Although -1 begins with a dash it is taken as the value, so the error speaks of the
    // reference and not of a missing value.
    for (const char* ref : {"abc", "@-", "@first", "-1", "1.5", "@-x", " 3"})
        EXPECT_EQ(parse({"--history", "--delete", ref}).error, std::string("--delete ") + ref + ": a run's id, @last, @-1 ...")
            << ref;
}

// The options that cannot mean one thing, with the text the user reads.
TEST(BatchOptions, ContradictionsAndSetsNoRunHas) {
    // --print, --out, --tests and --subject are refused when repeated, even with equal values,
    // whereas a repeated --single passes and --drive collects.
    struct Case {
        std::vector<std::string> args;
        const char* error;
    } cases[] = {
        {{"--batch", "--multi", "--single"}, "--single contradicts --multi"},
        {{"--batch", "--short", "--long"}, "--long contradicts --short"},
        {{"--batch", "--print", "a", "--print", "b"}, "--print given twice"},
        {{"--batch", "--out", "a", "--out", "a"}, "--out given twice"},
        {{"--batch", "--tests", "cpu", "--tests", "cpu"}, "--tests given twice"},
        {{"--batch", "--mail", "a@b", "--subject", "x", "--subject", "y"}, "--subject given twice"},
        {{"--batch", "--tests", "cpu,disk"}, "--tests cpu,disk: a run takes one section or all three"},
        {{"--batch", "--tests", "disk,video"}, "--tests disk,video: a run takes one section or all three"},
        {{"--batch", "--tests", "cpu,"}, "unknown test set '' (all, cpu, disk or video)"},
        {{"--batch", "--tests", "cpu,gpu"}, "unknown test set 'gpu' (all, cpu, disk or video)"},
    };
    // In both contradictions the option given later is named first, so --multi --single reads
    // "--single contradicts --multi". The trailing comma in "cpu," makes an empty second section,
    // hence the empty quotes in its message.
    for (const Case& c : cases) EXPECT_EQ(parse(c.args).error, c.error) << c.args.back();
}

// --compare takes the files up to the next option and runs nothing;
// --repeat takes a plain number of runs.
TEST(BatchOptions, CompareAndRepeat) {
    // A single dash does not end the list, so -c.bmf is a file; an argument such as --batch does
    // end it.
    BatchOptions o = parse({"--compare", "a.json", "b.bmf", "-c.bmf"});
    EXPECT_EQ(o.error, "");
    EXPECT_EQ(o.compareFiles, (std::vector<std::string>{"a.json", "b.bmf", "-c.bmf"})) << "needs no --batch";
    EXPECT_EQ(parse({"--batch", "--compare", "a", "b"}).compareFiles.size(), 2u);
    // 1 and 100 are the ends of the range, with 0 and 101 refused below. That leaves 0 free to
    // stand for a line without --repeat.
    EXPECT_EQ(parse({"--batch", "--tests", "disk", "--repeat", "100"}).repeat, 100);
    EXPECT_EQ(parse({"--batch", "--repeat", "1"}).repeat, 1);
    EXPECT_EQ(parse({"--batch"}).repeat, 0);

    // In "--compare a --batch b" the list ends at --batch, so b is not counted and one file is too
    // few. For --repeat, 99999999999 is too large for a 32-bit int and must give the range error,
    // not a wrapped number; +3 and 3x fail because only digits are accepted.
    struct Case {
        std::vector<std::string> args;
        const char* error;
    } const cases[] = {
        {{"--compare"}, "--compare needs two files or more"},
        {{"--compare", "a"}, "--compare needs two files or more"},
        {{"--compare", "a", "--batch", "b"}, "--compare needs two files or more"},
        {{"--compare", "a", "b", "--compare", "c", "d"}, "--compare given twice"},
        {{"--compare", "a", "b", "--tests", "cpu"}, "--compare runs no tests: drop the test options"},
        {{"--compare", "a", "b", "--repeat", "2"}, "--compare runs no tests: drop the test options"},
        {{"--compare", "a", "b", "--out", "c"}, "--compare makes no log: drop --open, --out, --print-pdf, --print and --mail"},
        {{"--batch", "--open", "r.bmf", "--compare", "a", "b"},
         "--compare makes no log: drop --open, --out, --print-pdf, --print and --mail"},
        {{"--repeat", "2"}, "options need --batch"},
        {{"--batch", "--open", "r.bmf", "--repeat", "2"}, "--open runs no tests: drop the test options"},
        {{"--batch", "--repeat", "0"}, "--repeat 0: a number of runs from 1 to 100"},
        {{"--batch", "--repeat", "101"}, "--repeat 101: a number of runs from 1 to 100"},
        {{"--batch", "--repeat", "99999999999"}, "--repeat 99999999999: a number of runs from 1 to 100"},
        {{"--batch", "--repeat", "3x"}, "--repeat 3x: a number of runs from 1 to 100"},
        {{"--batch", "--repeat", "+3"}, "--repeat +3: a number of runs from 1 to 100"},
        {{"--batch", "--repeat", ""}, "--repeat needs a value, not an empty one"},
        {{"--batch", "--repeat", "2", "--repeat", "2"}, "--repeat given twice"},
    };
    for (const Case& c : cases) EXPECT_EQ(parse(c.args).error, c.error) << c.args[1];
}

// --history needs no --batch and runs nothing; --json there takes no file.
TEST(BatchOptions, HistoryOptions) {
    BatchOptions o = parse({"--history"});
    EXPECT_TRUE(o.history);
    EXPECT_EQ(o.error, "");
    o = parse({"--history", "--json"});
    EXPECT_TRUE(o.historyJson);
    EXPECT_EQ(o.jsonFile, "");
    // Here --json is met before --history, so whether it lacks a file name can be judged only with
    // the rest of the line known.
    o = parse({"--json", "--history"});
    EXPECT_TRUE(o.historyJson) << "an option after --json is no file name";
    EXPECT_EQ(o.error, "");
    o = parse({"--history", "--limit=5", "--host", "bench-box"});
    EXPECT_EQ(o.error, "");
    EXPECT_EQ(o.historyLimit, 5);
    EXPECT_EQ(o.historyHost, "bench-box");
    o = parse({"--history", "--delete", "@last"});
    EXPECT_EQ(o.deleteRun, "@last");
    // Under --batch the same --json takes a file again: r.json goes to jsonFile and historyJson
    // stays false.
    o = parse({"--batch", "--tests", "disk", "--no-history", "--json", "r.json"});
    EXPECT_TRUE(o.noHistory);
    EXPECT_EQ(o.jsonFile, "r.json");
    EXPECT_FALSE(o.historyJson);

    // A file name after --json counts as a file option here, so list.json is refused. Under
    // --batch the name is required, and --progress, being an option, cannot serve as one. --delete
    // removes a single run, so it does not go with options that choose several.
    struct Case {
        std::vector<std::string> args;
        const char* error;
    } cases[] = {
        {{"--history", "--tests", "cpu"}, "--history runs no tests: drop the test and file options"},
        {{"--history", "--json", "list.json"}, "--history runs no tests: drop the test and file options"},
        {{"--history", "--no-history"}, "--no-history contradicts --history"},
        {{"--batch", "--delete", "3"}, "--delete needs --history"},
        {{"--batch", "--json", "--progress"}, "--json needs a value"},
        {{"--history", "--json", "--json"}, "--json given twice"},
        {{"--no-history"}, "options need --batch"},
        {{"--history", "--host", "a", "--delete", "3"}, "--delete removes one run: drop --host, --since and --limit"},
    };
    for (const Case& c : cases) EXPECT_EQ(parse(c.args).error, c.error) << c.args.back();
}

TEST(BatchOptions, HistoryChoiceOfRuns) {
    BatchOptions o = parse({"--history", "--host", "lab-a", "--since", "2024-02-29", "--limit", "50"});
    EXPECT_EQ(o.error, "");
    EXPECT_EQ(o.historyHost, "lab-a");
    // 2024-02-29 is 19782 days after 1970-01-01, and 19782 times 86400 seconds is 1709164800.
    EXPECT_EQ(o.historySince, 1709164800) << "00:00 UTC of that day";
    EXPECT_EQ(o.historyLimit, 50);
    // The earliest date allowed gives 0, which is a valid result; the day before it, 1969-12-31,
    // is refused below.
    EXPECT_EQ(parse({"--history", "--since", "1970-01-01"}).historySince, 0);
    // This is day 11017; a calculation that missed the leap day of 2000 would come out 86400
    // seconds short.
    EXPECT_EQ(parse({"--history", "--since", "2000-03-01"}).historySince, 951868800);
    // The result is above 2147483647, so the seconds do not fit a signed 32-bit number. The span
    // also crosses 2100, which has no leap day.
    EXPECT_EQ(parse({"--history", "--since", "2100-12-31"}).historySince, 4133894400);

    // Some of these days do not exist: 1900 is no leap year, since a century year must divide by
    // 400. Others have the wrong form: 2026-1-011 has the right ten characters but a misplaced
    // dash, and 2026-01-01x has text left over.
    const char* const dates[] = {"2023-02-29", "1900-02-29", "2026-13-01", "2026-04-31", "1969-12-31",
                                 "2026-1-011", "2026-01-01x", "26-01-01", "yesterday"};
    for (const char* d : dates)
        EXPECT_EQ(parse({"--history", "--since", d}).error,
                  std::string("--since ") + d + ": a date as YYYY-MM-DD, from 1970-01-01");
    EXPECT_EQ(parse({"--history", "--since", "2000-02-29"}).error, "") << "a leap year of the 400 rule";
    for (const char* n : {"0", "-1", "5x", "1000001", "+3"})
        EXPECT_EQ(parse({"--history", "--limit", n}).error,
                  std::string("--limit ") + n + ": a number of runs from 1 to 1000000");
    // One message names all three options, whichever of them was given.
    EXPECT_EQ(parse({"--batch", "--limit", "3"}).error, "--host, --since and --limit need --history");
}

TEST(BatchOptions, MachinesReport) {
    BatchOptions o = parse({"--report", "m.html", "--machines", "--store", "postgresql://a@b/c"});
    EXPECT_EQ(o.error, "") << "needs no --batch";
    EXPECT_TRUE(o.machines);
    EXPECT_EQ(o.machinesPattern, "");
    // The argument after --machines is its pattern, space included. In the line above --store came
    // next, so the pattern stayed empty. --report may stand on either side.
    o = parse({"--machines", "Ryzen 7", "--report", "m.html"});
    EXPECT_EQ(o.error, "");
    EXPECT_EQ(o.machinesPattern, "Ryzen 7");
    // The first row fails for want of --report, so the others supply it in order to reach the
    // complaint about options that do not belong.
    struct Case {
        std::vector<std::string> args;
        const char* error;
    } cases[] = {
        {{"--machines"}, "--machines needs --report"},
        {{"--machines", "--report", "m.html", "--batch"},
         "--machines runs no tests: drop the other options (but --report and --store)"},
        {{"--machines", "--report", "m.html", "--compare", "a.json", "b.json"},
         "--machines runs no tests: drop the other options (but --report and --store)"},
        {{"--machines", "--report", "m.html", "--tests", "cpu"},
         "--machines runs no tests: drop the other options (but --report and --store)"},
    };
    for (const Case& c : cases) EXPECT_EQ(parse(c.args).error, c.error) << c.args.back();
}
