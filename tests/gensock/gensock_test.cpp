// SPDX-License-Identifier: GPL-3.0-or-later
// libgensock.so on its own: the forms of a server setting, the codes of
// its failures, bounded receiving, and the send queue.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <string>

#include "gensock/gensock.h"
#include "scripted_server.h"

using mailtest::Reply;
using mailtest::Script;
using mailtest::ScriptedServer;

namespace {

// Connects and reads the greeting's first character; the code of the first failure.
int reach(const std::string& server, const char* service) {
    socktag s = nullptr;
    int rc = gensock_connect(server.c_str(), service, &s);
    if (rc != 0) return rc;
    char c = 0;
    rc = gensock_getchar(s, 0, &c);
    gensock_close(s);
    return rc == 0 && c == '2' ? 0 : rc;
}

TEST(Gensock, ServerSettingsReachTheirPortOrSayWhyNot) {
    ScriptedServer v4(Script{});
    ASSERT_TRUE(v4.listening());
    const std::string p = std::to_string(v4.port());
    struct Case {
        std::string server;
        const char* service;
        int rc;
    } cases[] = {
        {"127.0.0.1:" + p, "smtp", 0},
        {"[127.0.0.1]:" + p, "smtp", 0},
        {"localhost:" + p, "smtp", 0},
        {"127.0.0.1", p.c_str(), 0},  // the service as a port number
        {"127.0.0.1", "no-such-service-here", GENSOCK_ERR_SERVICE},
        {"127.0.0.1:", "smtp", GENSOCK_ERR_BAD_ADDRESS},
        {"127.0.0.1:0", "smtp", GENSOCK_ERR_BAD_ADDRESS},
        {"127.0.0.1:65536", "smtp", GENSOCK_ERR_BAD_ADDRESS},
        {"127.0.0.1:25x", "smtp", GENSOCK_ERR_BAD_ADDRESS},
        {"[::1", "smtp", GENSOCK_ERR_BAD_ADDRESS},
        {"[::1]x", "smtp", GENSOCK_ERR_BAD_ADDRESS},
        {"no such host", "smtp", GENSOCK_ERR_BAD_ADDRESS},
        {"mail.example\r\nRCPT", "smtp", GENSOCK_ERR_BAD_ADDRESS},
        {"[fe80::zz]:25", "smtp", GENSOCK_ERR_HOST_NOT_FOUND},  // a literal is never looked up by name
        {"", "smtp", GENSOCK_ERR_ARGUMENT},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.server + " / " + c.service);
        EXPECT_EQ(reach(c.server, c.service), c.rc);
    }
    ScriptedServer v6(Script{}, "::1");
    if (!v6.listening()) GTEST_SKIP() << "no IPv6 loopback here";
    EXPECT_EQ(reach("[::1]:" + std::to_string(v6.port()), "smtp"), 0);
    EXPECT_EQ(reach("::1", std::to_string(v6.port()).c_str()), 0) << "a bare literal takes the service's port";
}

TEST(Gensock, ARefusedPortAndAServerThatHangsUpHaveTheirCodes) {
    int closedPort;
    {
        ScriptedServer gone(Script{});
        closedPort = gone.port();
    }
    EXPECT_EQ(reach("127.0.0.1:" + std::to_string(closedPort), "smtp"), GENSOCK_ERR_REFUSED);

    Script hangUp;
    hangUp.greeting = Reply{"220 bye at once\r\n", true};
    ScriptedServer server(hangUp);
    socktag s = nullptr;
    ASSERT_EQ(gensock_connect(("127.0.0.1:" + std::to_string(server.port())).c_str(), "smtp", &s), 0);
    std::string line;
    char c = 0;
    while (gensock_getchar(s, 0, &c) == 0 && c != '\n') line += c;
    EXPECT_EQ(line, "220 bye at once\r");
    EXPECT_EQ(gensock_getchar(s, 0, &c), GENSOCK_ERR_CLOSED);
    EXPECT_EQ(gensock_put_data(s, "HELO x\r\n", 8), GENSOCK_ERR_CLOSED);
    EXPECT_EQ(gensock_close(s), 0);
    EXPECT_TRUE(server.WaitAllClosed(10000));
    EXPECT_TRUE(server.Commands().empty()) << "nothing is sent to a server that has closed";
}

TEST(Gensock, ASilentServerEndsTheWaitWithinTheReplyBound) {
    Script silent;
    silent.greeting = Reply{""};
    ScriptedServer server(silent);
    setenv("GENSOCK_REPLY_TIMEOUT_MS", "300", 1);
    socktag s = nullptr;
    ASSERT_EQ(gensock_connect(("127.0.0.1:" + std::to_string(server.port())).c_str(), "smtp", &s), 0);
    char c = 0;
    EXPECT_EQ(gensock_getchar(s, 1, &c), GENSOCK_ERR_NOTHING_YET) << "without waiting";
    auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(gensock_getchar(s, 0, &c), GENSOCK_ERR_REPLY_TIMEOUT);
    auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count();
    unsetenv("GENSOCK_REPLY_TIMEOUT_MS");
    EXPECT_GE(ms, 250);
    EXPECT_LT(ms, 20000);
    gensock_close(s);
}

TEST(Gensock, QueuedBytesGoOutInOrderWhenTheQueueFillsAndOnFlush) {
    Script script;
    ScriptedServer server(script);
    socktag s = nullptr;
    ASSERT_EQ(gensock_connect(("127.0.0.1:" + std::to_string(server.port())).c_str(), "smtp", &s), 0);
    std::string line = "NOOP " + std::string(3000, 'q') + "\r\n";
    for (char c : line) ASSERT_EQ(gensock_put_data_buffered(s, &c, 1), 0);
    ASSERT_EQ(gensock_put_data_buffered(s, "RSET\r\n", 6), 0);
    ASSERT_EQ(gensock_put_data_flush(s), 0);
    ASSERT_EQ(gensock_put_data(s, "QUIT\r\n", 6), 0);
    char c = 0;
    while (gensock_getchar(s, 0, &c) == 0 && c != '\n') {
    }
    gensock_close(s);
    EXPECT_TRUE(server.WaitAllClosed(20000));
    auto commands = server.Commands();
    ASSERT_EQ(commands.size(), 3u);
    EXPECT_EQ(commands[0], line.substr(0, line.size() - 2));
    EXPECT_EQ(commands[1], "RSET");
    EXPECT_EQ(commands[2], "QUIT");
}

TEST(Gensock, HostNameFitsItsBufferOrFails) {
    char expected[256] = {};
    ASSERT_EQ(gethostname(expected, sizeof expected - 1), 0);
    char name[1024];
    ASSERT_EQ(gensock_gethostname(name, sizeof name), 0);
    EXPECT_STREQ(name, expected);
    char tiny[2] = {'#', '#'};
    EXPECT_EQ(gensock_gethostname(tiny, sizeof tiny), GENSOCK_ERR_HOSTNAME);
    EXPECT_EQ(tiny[0], '\0');
}

}  // namespace
