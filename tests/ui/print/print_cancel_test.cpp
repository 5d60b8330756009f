// SPDX-License-Identifier: GPL-3.0-or-later
// Cancel while the scheduler has the whole job and has not yet said so:
// its answer is held back by a proxy in front of it. The abort dialog is
// served meanwhile; its Cancel cancels the job on the scheduler, and a job
// the scheduler had already finished was printed.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "app_fixture.h"
#include "plat/testing.h"
#include "print_fixture.h"
#include "print_system.h"
#include "resources/quobrix/dialogs.h"
#include "support/msgbox_recorder.h"
#include "temp_files.h"
#include "ui/printing.h"

namespace fs = std::filesystem;
using printfix::CupsPrinting;
using printfix::g_system;

namespace {

bool queue_wrote_pdf() {
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(g_system->out(), ec))
        if (e.path().extension() == ".pdf") return true;
    return false;
}

TEST_F(CupsPrinting, CancelWhileTheSchedulerConfirmsTheJob) {
    const std::string sock = "-h '" + g_system->socket() + "' ";
    const struct {
        const char* name;
        bool queueRuns;       // the queue prints the job while its answer is held
        PrintOutcome outcome;
    } cases[] = {
        {"the job still waits on its queue", false, PrintOutcome::Cancelled},
        {"the job was printed already", true, PrintOutcome::Printed},
    };
    plat::SocketProxy* proxy = plat::StartSocketProxy((g_system->dir / "proxy.sock").string(), g_system->socket());
    ASSERT_NE(proxy, nullptr);
    g_system->ReachAt((g_system->dir / "proxy.sock").string());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (!c.queueRuns) {
            ASSERT_EQ(printfix::Shell("cupsdisable " + sock + g_system->queue), 0);
        }
        docfix::SetUnsavedLog({"the only line"});
        bool dialogServed = false;
        // The scheduler's answer to the document is held back.
        plat::HoldProxyAnswers(proxy, true);
        printfix::DuringJob cancel([&] {
            if (hAbortDlgWnd == nullptr || !plat::ProxyHoldsAnAnswer(proxy)) return false;
            if (c.queueRuns && (!queue_wrote_pdf() || !g_system->Jobs().empty())) return false;
            dialogServed = plat::ClickDlgItem(hAbortDlgWnd, IDC_CANCEL);
            // Answered from now on: a job that cannot be stopped any more hears it.
            plat::HoldProxyAnswers(proxy, false);
            return dialogServed;
        });
        plat::PrinterChoice choice;
        choice.queue = g_system->queue;
        const PrintOutcome outcome = print_document(plat::CreatePrinterDC(choice));
        ASSERT_TRUE(cancel.Wait());
        plat::HoldProxyAnswers(proxy, false);
        EXPECT_TRUE(dialogServed);
        EXPECT_EQ(outcome, c.outcome) << plat::LastPrintError();
        EXPECT_EQ(g_system->Jobs(), "") << "no job is left";
        EXPECT_EQ(queue_wrote_pdf(), c.queueRuns);
        EXPECT_TRUE(qbxtest::TakeMessageBoxes().empty());
        ASSERT_EQ(printfix::Shell("cupsenable " + sock + g_system->queue), 0);
        g_system->RemovePdfs();
    }
    g_system->ReachAt(g_system->socket());
    plat::StopSocketProxy(proxy);
}

}  // namespace
