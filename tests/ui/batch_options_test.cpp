#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ui/batch_options.h"

namespace {
BatchOptions parse(std::vector<std::string> args) {
    std::vector<char*> argv;
    static std::string prog = "quobrix";
    argv.push_back(prog.data());
    for (std::string& a : args) argv.push_back(a.data());
    return parse_batch_options(static_cast<int>(argv.size()), argv.data());
}
}  // namespace

TEST(BatchOptions, AcceptedCommandLines) {
    BatchOptions o = parse({});
    EXPECT_FALSE(o.batch);
    EXPECT_TRUE(o.error.empty());

    o = parse({"--batch", "--tests", "cpu", "--single", "--short", "--out", "r.bmf", "--drive", "/", "--drive", "/home",
               "--json", "r.json"});
    EXPECT_TRUE(o.batch);
    EXPECT_EQ(o.testValue, 1);
    EXPECT_EQ(o.multi, 0);
    EXPECT_EQ(o.longTest, 0);
    EXPECT_EQ(o.outFile, "r.bmf");
    EXPECT_EQ(o.jsonFile, "r.json");
    EXPECT_EQ(o.drives, (std::vector<std::string>{"/", "/home"}));

    struct Case {
        const char* set;
        int value;
    } sets[] = {{"all", 0}, {"cpu", 1}, {"disk", 2}, {"video", 3}};
    for (const Case& c : sets) EXPECT_EQ(parse({"--batch", "--tests", c.set}).testValue, c.value);
    EXPECT_EQ(parse({"--batch", "--multi", "--long"}).multi, 1);
    EXPECT_EQ(parse({"--batch"}).multi, -1) << "without an option the stored setting holds";
    EXPECT_TRUE(parse({"--help"}).help);
}

TEST(BatchOptions, UsageErrors) {
    const std::vector<std::vector<std::string>> bad = {
        {"--batch", "--tests"}, {"--batch", "--tests", "gpu"}, {"--batch", "--bogus"},
        {"--batch", "--out"},   {"--single"},                  {"file.bmf"},
        {"--batch", "--json"},  {"--batch", "--open", "r.bmf", "--json", "r.json"},
    };
    for (const auto& args : bad) EXPECT_FALSE(parse(args).error.empty()) << args.back();
}
