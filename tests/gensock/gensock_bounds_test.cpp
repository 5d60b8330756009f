// SPDX-License-Identifier: GPL-3.0-or-later
// The bounds of libgensock.so against hostile servers: one that streams a
// reply without pause holds the client no longer than the reply bound, and
// a TLS handshake with a server that answers nothing, or that slipped bytes
// in ahead of it, ends with its code and reason.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <string>

#include "gensock/gensock.h"
#include "scripted_server.h"
#include "streaming_server.h"

namespace {

using Clock = std::chrono::steady_clock;

long long ms_since(Clock::time_point start) {
    return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
}

class GensockBounds : public ::testing::Test {
protected:
    void SetUp() override { setenv("GENSOCK_REPLY_TIMEOUT_MS", "400", 1); }
    void TearDown() override { unsetenv("GENSOCK_REPLY_TIMEOUT_MS"); }
};

TEST_F(GensockBounds, AServerStreamingWithoutPauseEndsTheReplyAtItsBound) {
    struct Case {
        const char* what;
        std::string prefix, payload;
    } cases[] = {
        {"one endless line", "220 ", std::string(4096, 'x')},
        {"continuation lines forever", "", "220-and there is more\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        mailtest::StreamingServer server(c.prefix, c.payload);
        ASSERT_GT(server.port(), 0);
        socktag s = nullptr;
        ASSERT_EQ(gensock_connect(("127.0.0.1:" + std::to_string(server.port())).c_str(), "smtp", &s), 0);
        const auto start = Clock::now();
        char ch = 0;
        int rc = 0;
        long long bytes = 0;
        // Our own stop, far past the bound, so that a bound that fails cannot hang the test.
        while ((rc = gensock_getchar(s, 0, &ch)) == 0 && ms_since(start) < 15000) ++bytes;
        const long long ms = ms_since(start);
        EXPECT_EQ(rc, GENSOCK_ERR_REPLY_TIMEOUT);
        EXPECT_GT(bytes, 0) << "the stream was read until the bound";
        EXPECT_GE(ms, 350);
        EXPECT_LT(ms, 5000) << "a reply bound of 400 ms";
        gensock_close(s);
    }
}

TEST_F(GensockBounds, ATlsHandshakeWithASilentServerEndsAtTheReplyBound) {
    mailtest::StreamingServer server("", "");
    socktag s = nullptr;
    ASSERT_EQ(gensock_connect(("127.0.0.1:" + std::to_string(server.port())).c_str(), "smtp", &s), 0);
    const auto start = Clock::now();
    EXPECT_EQ(gensock_start_tls(s), GENSOCK_ERR_REPLY_TIMEOUT);
    const long long ms = ms_since(start);
    EXPECT_GE(ms, 350);
    EXPECT_LT(ms, 5000);
    char reason[128];
    ASSERT_EQ(gensock_tls_reason(s, reason, sizeof reason), 0);
    EXPECT_STREQ(reason, "the server did not finish the TLS handshake in time");
    EXPECT_EQ(gensock_close(s), 0);
}

TEST_F(GensockBounds, BytesReceivedInTheClearRefuseTheHandshake) {
    mailtest::ScriptedServer server(mailtest::Script{});  // greets with "220 scripted.test ready"
    socktag s = nullptr;
    ASSERT_EQ(gensock_connect(("127.0.0.1:" + std::to_string(server.port())).c_str(), "smtp", &s), 0);
    char ch = 0;
    ASSERT_EQ(gensock_getchar(s, 0, &ch), 0);  // the rest of the greeting waits in the buffer
    EXPECT_EQ(gensock_start_tls(s), GENSOCK_ERR_TLS);
    char reason[16];
    ASSERT_EQ(gensock_tls_reason(s, reason, sizeof reason), 0);
    EXPECT_STREQ(reason, "the server sent") << "cut to fit its buffer";
    EXPECT_EQ(gensock_getchar(s, 0, &ch), 0) << "the connection stays in the clear, without TLS";
    EXPECT_EQ(gensock_close(s), 0);
}

}  // namespace
