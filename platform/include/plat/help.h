// SPDX-License-Identifier: GPL-3.0-or-later
// Help files: a directory of help pages (Markdown ".md" or HTML ".html"
// files that link to each other by file name) registered under a file
// name, shown in one help window per program (a browser with Contents,
// Back and Forward) at the page a help command names.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "plat/geometry.h"

namespace plat {

struct Window;

struct HelpContext {
    uint32_t id;
    const char* page;  // a page file name, optionally with "#anchor"
};
struct HelpFile {
    std::string name;       // e.g. "QUOBRIX.HLP"; matched without regard to case
    std::string title;      // the help window's caption
    std::string directory;  // where the pages are
    std::string indexPage;
    std::string helpOnHelpPage;
    const HelpContext* contexts = nullptr;  // must outlive the registration
    size_t contextCount = 0;
    // Words in the pages replaced as they are shown (a path that depends on
    // the user's environment), e.g. {"@SETTINGS_FILE@", "/home/u/.config/..."}.
    std::vector<std::pair<std::string, std::string>> substitutions;
};

// Makes the file known; registering a name again replaces the earlier file.
bool RegisterHelpFile(const HelpFile& file);

enum class HelpCommand { Index, HelpOnHelp, Context, Quit };

// Opens (or reuses) the help window owned by `owner` at the index, the help
// on help, or the page of context `data`; Quit closes it. False for a file
// that is not registered, or a context it does not have (the index is
// shown then). A page that is missing shows a short notice saying so.
bool ShowHelp(Window* owner, const std::string& file, HelpCommand command, uint32_t data = 0);

// The page the help window shows ("name" or "name#anchor"); empty when no
// help window is open.
std::string HelpWindowPage();
std::string HelpWindowTitle();
// The shown page's text as the reader sees it (tests).
std::string HelpWindowText();
// As if the user followed a link on the shown page (tests).
bool FollowHelpLink(const std::string& href);
bool GrabHelpWindowToPng(const std::string& path);
// The help window's frame where the X server shows it; empty when it is not
// shown or there is no X display.
Rect HelpWindowFrameOnScreen();

}  // namespace plat
