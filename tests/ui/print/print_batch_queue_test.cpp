// SPDX-License-Identifier: GPL-3.0-or-later
// quobrix --batch --print on the private scheduler: a queue that cannot be
// used is refused before the run, a job that fails afterwards is reported;
// either way with the queue and the scheduler's reason.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "plat/sysinfo.h"
#include "print_fixture.h"
#include "print_system.h"
#include "temp_files.h"

namespace fs = std::filesystem;
using printfix::CupsPrinting;
using printfix::g_system;

namespace {

TEST_F(CupsPrinting, BatchPrintFailuresNameTheQueueAndTheReason) {
    const fs::path bmf = fs::path(printfix::ShortDir()) / "r.BMF";
    docfix::WriteBytes(bmf, "RESULT LINE\r\n");
    const std::string q = g_system->queue;
    const struct {
        const char* name;
        std::string queue, before, after;  // shell commands around the run
        bool stopSystem;
        int status;
        bool ran;          // the file's line was printed: the check passed
        std::string said;  // the end of what standard error says
    } cases[] = {
        {"no such queue", "qbx-no-such-queue", "", "", false, 2, false,
         "quobrix: --print qbx-no-such-queue: The printer or class does not exist.\n"},
        {"queue rejects jobs", q, "cupsreject -r 'closed for the test' " + q, "cupsaccept " + q, false, 2, false,
         "quobrix: --print " + q + ": the queue does not accept jobs: closed for the test\n"},
        {"print system stopped", q, "", "", true, 2, false,
         "quobrix: --print " + q + ": the print system does not answer (" + g_system->socket() + "): "},
        {"job refused after the check", g_system->deniedQueue, "", "", false, 1, true,
         "Printer Exception: Unable to Access printer\nquobrix: --print " + g_system->deniedQueue + ": Forbidden\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (!c.before.empty()) {
            ASSERT_EQ(printfix::Shell(c.before), 0);
        }
        if (c.stopSystem) g_system->Stop();
        std::string out;
        const int status = printfix::Shell(
            "'" + plat::ProgramDir() + "/quobrix' --batch --open '" + bmf.string() + "' --print " + c.queue, &out);
        if (c.stopSystem) {
            ASSERT_TRUE(g_system->Start());
        }
        if (!c.after.empty()) {
            ASSERT_EQ(printfix::Shell(c.after), 0);
        }
        EXPECT_EQ(status, c.status) << out;
        EXPECT_EQ(out.find("RESULT LINE") != std::string::npos, c.ran) << out;
        const size_t at = out.find(c.said);
        EXPECT_NE(at, std::string::npos) << out;
        if (c.said.back() == '\n') {
            EXPECT_EQ(at + c.said.size(), out.size()) << "said last: " << out;
        }
        EXPECT_EQ(g_system->Jobs(), "");
    }
}

}  // namespace
