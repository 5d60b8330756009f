// SPDX-License-Identifier: GPL-3.0-or-later
// The pipe of the layer on its own: names, single instance, stale files,
// busy clients, and the error numbers of reads and writes.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <string>
#include <thread>

#include "plat/environment.h"
#include "plat/error.h"
#include "plat/instance.h"
#include "plat/pipe.h"
#include "plat/process.h"
#include "plat/testing.h"

namespace {

const char* const kPipe = "\\\\.\\pipe\\qbxpipe";
namespace fs = std::filesystem;

TEST(Pipe, NamedAfterTheLastComponentInTheRuntimeDirectory) {
    EXPECT_EQ(plat::PipePath(kPipe), plat::RuntimeDir() + "/qbxpipe");
    EXPECT_EQ(plat::PipePath("a/b c"), plat::RuntimeDir() + "/b_c");
    EXPECT_EQ(plat::PipePath(std::string(200, 'x')), "");
}

TEST(Pipe, SingleInstanceAndOneClientAtATime) {
    plat::Pipe* server = plat::CreatePipeServer(kPipe);
    ASSERT_NE(server, nullptr);
    EXPECT_EQ(fs::status(plat::PipePath(kPipe)).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write);
    EXPECT_EQ(plat::CreatePipeServer(kPipe), nullptr);
    EXPECT_EQ(plat::GetLastError(), plat::kErrPipeBusy);

    // A client that connects before the server waits counts as connected.
    plat::Pipe* first = plat::OpenPipe(kPipe);
    ASSERT_NE(first, nullptr);
    ASSERT_TRUE(plat::ConnectPipe(server, nullptr, 1000));
    EXPECT_EQ(plat::OpenPipe(kPipe), nullptr);
    EXPECT_EQ(plat::GetLastError(), plat::kErrPipeBusy);

    // After a disconnect the pipe stays busy until the server waits again;
    // then the next client is served.
    plat::ClosePipe(first);
    ASSERT_TRUE(plat::DisconnectPipe(server));
    EXPECT_EQ(plat::OpenPipe(kPipe), nullptr);
    EXPECT_EQ(plat::GetLastError(), plat::kErrPipeBusy);
    plat::Pipe* second = nullptr;
    std::thread client([&] {
        while (!second) {
            plat::WaitPipe(kPipe, 50);
            second = plat::OpenPipe(kPipe);
        }
    });
    EXPECT_TRUE(plat::ConnectPipe(server, nullptr, 5000));
    client.join();
    plat::ClosePipe(second);
    plat::ClosePipe(server);
    EXPECT_FALSE(fs::exists(fs::symlink_status(plat::PipePath(kPipe))));

    EXPECT_EQ(plat::OpenPipe(kPipe), nullptr);
    EXPECT_EQ(plat::GetLastError(), 2u /* nobody serves the name */);
    EXPECT_FALSE(plat::WaitPipe(kPipe, 30));
}

TEST(Pipe, ReadsAndWritesReportThePipeErrors) {
    plat::Pipe* server = plat::CreatePipeServer(kPipe);
    ASSERT_NE(server, nullptr);
    EXPECT_FALSE(plat::ConnectPipe(server, nullptr, 30)) << "nobody connects";
    plat::Pipe* client = plat::OpenPipe(kPipe);
    ASSERT_NE(client, nullptr);
    ASSERT_TRUE(plat::ConnectPipe(server, nullptr, 1000));

    char buf[32];
    size_t got = 99;
    EXPECT_FALSE(plat::ReadPipe(server, buf, sizeof buf, &got, nullptr, 20));
    EXPECT_EQ(plat::GetLastError(), plat::kErrNoData);
    EXPECT_EQ(got, 0u);

    ASSERT_TRUE(plat::WritePipe(client, "abcdefgh", 8, nullptr));
    plat::ClosePipe(client);
    // Fewer bytes than asked, then the end: the short count, then broken pipe.
    EXPECT_TRUE(plat::ReadPipe(server, buf, sizeof buf, &got, nullptr, 1000));
    EXPECT_EQ(got, 8u);
    EXPECT_EQ(std::string(buf, 8), "abcdefgh");
    EXPECT_FALSE(plat::ReadPipe(server, buf, sizeof buf, &got, nullptr, 1000));
    EXPECT_EQ(plat::GetLastError(), plat::kErrBrokenPipe);
    EXPECT_FALSE(plat::WritePipe(server, "x", 1, nullptr));
    EXPECT_EQ(plat::GetLastError(), plat::kErrBrokenPipe);
    plat::ClosePipe(server);

    EXPECT_FALSE(plat::WritePipe(nullptr, "x", 1, nullptr));
    EXPECT_EQ(plat::GetLastError(), 9u /* bad handle */);
}

// Clients of another user flooding the server are turned away while the
// socket file stays where a client of ours looks for it all the time; ours
// is then served.
TEST(Pipe, AFloodOfStrangersNeverTakesTheNameAway) {
    if (geteuid() != 0) GTEST_SKIP() << "connecting as another user needs root";
    plat::Pipe* server = plat::CreatePipeServer(kPipe);
    ASSERT_NE(server, nullptr);
    const std::string path = plat::PipePath(kPipe);
    std::atomic<bool> flooding{true}, connected{false};
    std::atomic<int> refused{0}, absent{0};
    std::thread serve([&] { connected = plat::ConnectPipe(server, nullptr, 60000); });
    std::thread probe([&] {
        struct stat st;
        while (flooding)
            if (lstat(path.c_str(), &st) != 0) ++absent;
    });
    for (int i = 0; i < 200; ++i)
        if (plat::ConnectAsOtherUserForTests(kPipe, 65534, 5000) == 1) ++refused;
    flooding = false;
    probe.join();
    EXPECT_EQ(refused.load(), 200);
    EXPECT_EQ(absent.load(), 0) << "the socket file went away while strangers were turned away";
    plat::Pipe* ours = plat::OpenPipe(kPipe);
    EXPECT_NE(ours, nullptr);
    serve.join();
    EXPECT_TRUE(connected.load());
    plat::ClosePipe(ours);
    plat::ClosePipe(server);
}

TEST(Pipe, StaleSocketOfACrashedServerIsReplaced) {
    plat::SetEnv("QBX_FAKE_MODE", "serve_crash");
    plat::Process* p = plat::SpawnProcess(FAKE_VISTROPE, {});
    ASSERT_NE(p, nullptr);
    ASSERT_EQ(plat::WaitForProcess(p, 10000), plat::WaitResult::Signaled);
    EXPECT_NE(plat::ProcessExitCode(p), 3);
    plat::CloseProcess(p);
    plat::UnsetEnv("QBX_FAKE_MODE");
    ASSERT_TRUE(fs::exists(fs::symlink_status(plat::PipePath(kPipe))));
    EXPECT_EQ(plat::OpenPipe(kPipe), nullptr);
    EXPECT_EQ(plat::GetLastError(), 2u) << "a stale file is nobody serving";
    plat::Pipe* server = plat::CreatePipeServer(kPipe);
    ASSERT_NE(server, nullptr);
    plat::ClosePipe(server);
}

}  // namespace
