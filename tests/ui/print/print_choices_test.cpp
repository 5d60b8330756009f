// SPDX-License-Identifier: GPL-3.0-or-later
// What the user chooses in the print dialog (and in its Properties) reaches
// the job: each choice is read back from the job's attributes on the
// scheduler, while the stopped queue keeps the job.
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "app_fixture.h"
#include "plat/testing.h"
#include "print_fixture.h"
#include "print_system.h"
#include "resources/quobrix/menu.h"
#include "support/msgbox_recorder.h"
#include "temp_files.h"

using printfix::CupsPrinting;
using printfix::g_system;

namespace {

// The value of attribute `name` of the queue's one job, as ipptool shows it.
std::string job_attribute(const std::string& name) {
    const std::string test = (g_system->dir / "get-jobs.test").string();
    // Asks for unfinished jobs only, so that jobs cancelled by earlier cases stay out, and for all
    // attributes, since the cases read different ones.
    docfix::WriteBytes(test,
                       "{\n OPERATION Get-Jobs\n GROUP operation-attributes-tag\n"
                       " ATTR charset attributes-charset utf-8\n ATTR naturalLanguage attributes-natural-language en\n"
                       " ATTR uri printer-uri $uri\n ATTR keyword which-jobs not-completed\n"
                       " ATTR keyword requested-attributes all\n}\n");
    std::string socket;
    // The socket path takes the place of the host in the URI, where a slash would end it: /tmp/s
    // becomes %2Ftmp%2Fs.
    for (char ch : g_system->socket()) socket += ch == '/' ? std::string("%2F") : std::string(1, ch);
    std::string out;
    printfix::Shell("ipptool -tv 'ipp://" + socket + "/printers/" + g_system->queue + "' '" + test + "'", &out);
    std::stringstream lines(out);
    for (std::string line; std::getline(lines, line);) {
        const size_t at = line.find_first_not_of(' ');
        // The " (" is compared too, so that number-up does not match the line of number-up-layout.
        if (at == std::string::npos || line.compare(at, name.size() + 2, name + " (") != 0) continue;
        // From "page-set (keyword) = odd" this returns "odd".
        const size_t eq = line.find(" = ");
        return eq == std::string::npos ? std::string() : line.substr(eq + 3);
    }
    // Returning the whole answer makes a failed comparison show what the scheduler did say.
    return "(none) in:\n" + out;
}

TEST_F(CupsPrinting, TheDialogsChoicesReachTheJob) {
    const struct {
        const char* name;
        plat::testhooks::DialogControls controls;
        std::string attribute, value;
    } cases[] = {
        {"odd pages", {{"pageSetCombo", "Odd Pages"}}, "page-set", "odd"},
        {"even pages", {{"pageSetCombo", "Even Pages"}}, "page-set", "even"},
        {"reverse order", {{"reverse", "on"}}, "outputorder", "reverse"},
        {"two pages per sheet", {{"pagesPerSheetCombo", "2 (2x1)"}}, "number-up", "2"},
        {"Properties: the order of pages on a sheet",
         {{"pagesPerSheetCombo", "4 (2x2)"}, {"pagesPerSheetLayoutCombo", "Top to Bottom, Left to Right"}},
         "number-up-layout",
         "tblr"},
    };
    // Stopped before the first print, or the queue could finish a job before its attributes are
    // read.
    ASSERT_EQ(printfix::Shell("cupsdisable " + g_system->queue), 0);
    // The controls below choose no printer, so the queue is made the default destination for the
    // dialog to start with.
    ASSERT_EQ(printfix::Shell("lpadmin -d " + g_system->queue), 0);
    // Without a handler the real dialog opens, which the class name below confirms.
    plat::SetPrintDialogHandler(nullptr);
    docfix::SetUnsavedLog({"chosen in the dialog"});
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        plat::testhooks::ModalDialogSeen seen;
        plat::testhooks::AnswerNextModalDialogWith(c.controls, &seen);
        docfix::Choose(IDM_PRINT);
        EXPECT_EQ(seen.className, "QPrintDialog");
        // The message is built only when the expectation fails, so front() is never called on an
        // empty list.
        EXPECT_TRUE(seen.missing.empty()) << "the dialog offers no " << seen.missing.front();
        EXPECT_EQ(job_attribute(c.attribute), c.value);
        // The next case must find its own job alone, because job_attribute returns the first
        // match.
        ASSERT_EQ(printfix::Shell("cancel -a " + g_system->queue), 0);
    }
    ASSERT_EQ(printfix::Shell("cupsenable " + g_system->queue), 0);
    EXPECT_TRUE(qbxtest::TakeMessageBoxes().empty());
}

}  // namespace
