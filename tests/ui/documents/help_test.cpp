// SPDX-License-Identifier: GPL-3.0-or-later
// Help: the pages next to the program, the window at the index, help on
// help and the dialogs' contexts, and links that all lead somewhere.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "app_fixture.h"
#include "plat/help.h"
#include "plat/pixels.h"
#include "plat/testing.h"
#include "resources/quobrix/menu.h"
#include "temp_files.h"
#include "ui/frame.h"
#include "ui/help.h"

namespace fs = std::filesystem;
using docfix::Choose;

namespace {

// Opens help by menu command, by quobrix_help and by plat::ShowHelp, then reads back the page
// name, title and text of the help window. Two tests look further: one follows the links through
// the Markdown files on disk, and another measures runs of link colour in a picture of the window.
// The frame must be up before a command can be chosen. Help is quit after each test, so none of
// them starts with a page left open by the one before.
class Help : public ::testing::Test {
protected:
    void SetUp() override { docfix::StartFrameOnce(); }
    void TearDown() override { plat::ShowHelp(nullptr, "QUOBRIX.HLP", plat::HelpCommand::Quit); }
};

TEST_F(Help, MenuItemsAndContextsOpenTheirPages) {
    Choose(IDM_HELPINDEX);
    EXPECT_EQ(plat::HelpWindowPage(), "index.md");
    EXPECT_EQ(plat::HelpWindowTitle(), "Quobrix Help");
    EXPECT_NE(plat::HelpWindowText().find("What each test measures"), std::string::npos);
    Choose(IDM_USINGHELP);
    EXPECT_EQ(plat::HelpWindowPage(), "using_help.md");
    quobrix_help(plat::HelpCommand::Context, kHelpPreferences);
    EXPECT_EQ(plat::HelpWindowPage(), "preferences.md");
    quobrix_help(plat::HelpCommand::Context, kHelpMail);
    EXPECT_EQ(plat::HelpWindowPage(), "mail.md");
    // A context the file does not have falls back to the index.
    EXPECT_FALSE(plat::ShowHelp(hGlobalWnd, "quobrix.hlp", plat::HelpCommand::Context, 999));
    EXPECT_EQ(plat::HelpWindowPage(), "index.md");
    EXPECT_FALSE(plat::ShowHelp(hGlobalWnd, "NOSUCH.HLP", plat::HelpCommand::Index));

    ASSERT_TRUE(plat::FollowHelpLink("files.md"));
    EXPECT_EQ(plat::HelpWindowPage(), "files.md");
    EXPECT_NE(plat::HelpWindowText().find("File Already Exists!  Overwrite?"), std::string::npos);
}

TEST_F(Help, EveryPageIsReachableFromTheIndexAndEveryLinkLeadsToAPage) {
    const fs::path dir = quobrix_help_file().directory;
    ASSERT_TRUE(fs::is_regular_file(dir / "index.md")) << dir;
    std::set<std::string> pages;
    for (const auto& e : fs::directory_iterator(dir))
        if (e.path().extension() == ".md") pages.insert(e.path().filename().string());
    // Group 1 is the target up to a "#" or the closing bracket, so "](files.md#saving)" yields
    // "files.md". A link within the same page, "](#top)", does not match, as the group needs at
    // least one character.
    const std::regex link(R"(\]\(([^)#]+)(#[^)]*)?\))");
    std::set<std::string> reached{"index.md"};
    std::vector<std::string> todo{"index.md"};
    while (!todo.empty()) {
        std::string page = todo.back();
        todo.pop_back();
        std::ifstream in(dir / page);
        std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        for (std::sregex_iterator it(text.begin(), text.end(), link), end; it != end; ++it) {
            std::string target = (*it)[1];
            if (target.rfind("http", 0) == 0) continue;
            EXPECT_TRUE(pages.count(target)) << page << " links to missing " << target;
            // insert reports true only for a new name, which ends the walk when pages link to each
            // other in a circle. Missing pages are reported above and never opened.
            if (pages.count(target) && reached.insert(target).second) todo.push_back(target);
        }
    }
    for (const std::string& p : pages) EXPECT_TRUE(reached.count(p)) << p << " is not reachable from the index";
    for (const char* needed : {"using_help.md", "preferences.md", "mail.md"}) EXPECT_TRUE(pages.count(needed)) << needed;
}

TEST_F(Help, AMissingPageSaysSo) {
    plat::HelpFile f = quobrix_help_file();
    // A copy under another name and with an empty directory leaves the registration of the real
    // help file alone for the tests that follow.
    f.name = "EMPTY.HLP";
    f.directory = docfix::FreshDir("no-help").string();
    ASSERT_TRUE(plat::RegisterHelpFile(f));
    // Showing help succeeds even without the page; the window itself carries the message.
    ASSERT_TRUE(plat::ShowHelp(hGlobalWnd, "EMPTY.HLP", plat::HelpCommand::Index));
    EXPECT_NE(plat::HelpWindowText().find("Topic not found"), std::string::npos);
    plat::ShowHelp(hGlobalWnd, "EMPTY.HLP", plat::HelpCommand::Quit);
    EXPECT_EQ(plat::HelpWindowPage(), "");
}

// What the pages say is so: the settings file they name is the one the
// program writes ($XDG_CONFIG_HOME honoured), and the links they call
// underlined are.
TEST_F(Help, PagesNameTheRealSettingsFileAndUnderlineTheirLinks) {
    // The settings directory is changed before the page is opened, because the shown text has to
    // contain the path now in force in place of @SETTINGS_FILE@.
    const fs::path config = docfix::FreshConfigHome();
    quobrix_help(plat::HelpCommand::Context, kHelpPreferences);
    const std::string text = plat::HelpWindowText();
    EXPECT_NE(text.find((config / "Shareware" / "Quobrix.conf").string()), std::string::npos) << text;
    EXPECT_EQ(text.find("@SETTINGS_FILE@"), std::string::npos);
    EXPECT_EQ(text.find("~/.config"), std::string::npos);

    Choose(IDM_USINGHELP);
    const fs::path picture = docfix::FreshDir("help-picture") / "using-help.png";
    ASSERT_TRUE(plat::GrabHelpWindowToPng(picture.string()));
    plat::SurfacePixels p;
    ASSERT_TRUE(plat::LoadPngPixels(picture.string(), &p));
    // An underline is a long straight run in the link colour; the letters
    // of a link have no run half as long.
    int longest = 0;
    for (int y = 0; y < p.height; ++y) {
        int run = 0;
        for (int x = 0; x < p.width; ++x) {
            const plat::Color c = p.at(x, y);
            // Blue must be strong and red and green weak: (0, 0, 200) lengthens the run, while
            // white fails on red and sets it back to 0. run is declared inside the row loop, so it
            // cannot carry over to the next row.
            run = (c.b > 150 && c.r < 120 && c.g < 160) ? run + 1 : 0;
            longest = std::max(longest, run);
        }
    }
    EXPECT_GE(longest, 40) << "the Contents link is not underlined";
}

TEST_F(Help, EscapeClosesTheHelpWindow) {
    Choose(IDM_HELPINDEX);
    ASSERT_EQ(plat::HelpWindowPage(), "index.md");
    ASSERT_TRUE(plat::testhooks::PressHelpWindowKey(plat::Key::Down));
    EXPECT_EQ(plat::HelpWindowPage(), "index.md") << "another key closed it";
    ASSERT_TRUE(plat::testhooks::PressHelpWindowKey(plat::Key::Escape));
    // The key press may leave the closing to the event queue, so the queue is emptied before the
    // page is read.
    plat::ProcessPendingEvents();
    EXPECT_EQ(plat::HelpWindowPage(), "");
}

}  // namespace
