// SPDX-License-Identifier: GPL-3.0-or-later
// A CUPS scheduler of the test's own (its own configuration, spool and
// socket, so the machine's printers are never touched) with cups-pdf queues
// that write the pages they receive as PDF files. Needs root (cupsd and the
// cups-pdf backend run as root); under CI a machine where it cannot run
// fails the test instead of skipping it.
#pragma once
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "plat/localtime.h"
#include "plat/process.h"

namespace printfix {

// The scheduler, its queues and where the queues put their PDF files.
struct PrintSystem {
    std::filesystem::path dir;  // short, under /tmp: the socket path must fit in 107 bytes
    std::string queue = "qbxpdf";        // A4, the cups-pdf default
    std::string labelQueue = "qbxlabel";  // 100 x 60 mm labels
    std::string deniedQueue = "qbxdenied";  // accepts jobs, but its policy lets no one create one
    std::string pdfConf;  // cups-pdf reads its settings for our queues only from /etc/cups
    plat::Process* daemon = nullptr;
    std::string unavailable;  // why it could not be set up
    std::string server;       // where clients reach it (CUPS_SERVER)

    std::filesystem::path out() const { return dir / "out"; }
    std::string socket() const { return (dir / "cups.sock").string(); }

    bool SetUp();
    void TearDown();
    bool Start();
    void Stop();
    // Points the clients of this process (and of the shells it starts) at `where`.
    void ReachAt(const std::string& where);
    std::string Jobs();
    // Waits until the queues are empty and cups-pdf has written one file.
    std::filesystem::path WaitForPdf();
    void RemovePdfs();

private:
    bool Fail(const std::string& why);
    bool AddQueue(const std::string& name, const std::string& ppd, const std::string& instance);
};

extern PrintSystem* g_system;

// Tests on the print system; skipped (failed under CI) without one.
class CupsPrinting : public testing::Test {
protected:
    static void SetUpTestSuite();
    static void TearDownTestSuite();
    void SetUp() override;
    void TearDown() override;
};

extern const plat::LocalTime kFixedTime;

}  // namespace printfix
