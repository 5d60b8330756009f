// SPDX-License-Identifier: GPL-3.0-or-later
// Batch mode's mail options as the command line gives them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ui/batch_options.h"

namespace {

// Takes the arguments by value because argv needs writable strings that live until the parser
// returns.
BatchOptions parse(std::vector<std::string> args) {
    // Fills the program name's place at argv[0]. This must come before the pointers are taken,
    // since inserting moves the strings.
    args.insert(args.begin(), "quobrix");
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    return parse_batch_options(static_cast<int>(argv.size()), argv.data());
}

TEST(BatchMailOptions, AddressesRepeatedOrListedAndTheOverrides) {
    BatchOptions o = parse({"--batch", "--mail", "a@example.org", "--mail", "b@example.org, c@example.org", "--smtp-server",
                            "[::1]:2525", "--sender", "me@example.org", "--subject", "Nightly run"});
    EXPECT_EQ(o.error, "");
    EXPECT_EQ(o.mailTo, (std::vector<std::string>{"a@example.org", "b@example.org", "c@example.org"}));
    EXPECT_EQ(o.smtpServer, "[::1]:2525");
    EXPECT_EQ(o.sender, "me@example.org");
    EXPECT_EQ(o.subject, "Nightly run");
    EXPECT_EQ(parse({"--batch", "--open", "r.BMF", "--mail", "a@example.org"}).error, "") << "a result file may be mailed";
    o = parse({"--batch", "--mail", "a@example.org", "--smtp-security", "starttls", "--smtp-user", "me",
               "--smtp-password-file", "pw"});
    EXPECT_EQ(o.error, "");
    EXPECT_EQ(o.smtpSecurity, "starttls");
    EXPECT_EQ(o.smtpUser, "me");
    EXPECT_EQ(o.smtpPasswordFile, "pw");
}

TEST(BatchMailOptions, UsageErrors) {
    struct Case {
        std::vector<std::string> args;
        std::string error;
    } cases[] = {
        {{"--batch", "--mail"}, "--mail needs a value"},
        {{"--batch", "--mail", "a@example.org,,b@example.org"}, "--mail needs an address between the commas"},
        {{"--batch", "--mail", " "}, "--mail needs an address between the commas"},
        {{"--batch", "--smtp-server", "localhost:2525"}, "--smtp-server, --smtp-security, --smtp-user, --smtp-password-file, --sender and --subject need --mail"},
        {{"--batch", "--mail", "a@example.org", "--subject"}, "--subject needs a value"},
        {{"--mail", "a@example.org"}, "options need --batch"},
        {{"--batch", "--mail", "a@example.org", "--smtp-security", "ssl"}, "--smtp-security takes none, starttls or tls"},
        {{"--batch", "--mail", "a@example.org", "--smtp-server", ""}, "--smtp-server needs a value, not an empty one"},
        {{"--batch", "--smtp-user", "me"}, "--smtp-server, --smtp-security, --smtp-user, --smtp-password-file, --sender and --subject need --mail"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args.back());
        EXPECT_EQ(parse(c.args).error, c.error);
    }
}

}  // namespace
