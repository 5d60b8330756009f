// Help files: sets of HTML pages registered under a file name, shown in one
// help window per program (a browser with Contents, Back and Forward) at
// the page a help command names. Links between pages use the page names.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

namespace plat {

struct Window;

struct HelpPage {
    const char* name;  // e.g. "tests.html"
    const char* html;
};
struct HelpContext {
    uint32_t id;
    const char* page;  // a page name, optionally with "#anchor"
};
struct HelpFile {
    const char* name;          // e.g. "QUOBRIX.HLP"; matched without regard to case
    const char* title;         // the help window's caption
    const HelpPage* pages;
    size_t pageCount;
    const char* indexPage;
    const char* helpOnHelpPage;
    const HelpContext* contexts;
    size_t contextCount;
};

// Makes the file known; the tables must outlive the program. Registering a
// name again replaces the earlier file.
bool RegisterHelpFile(const HelpFile& file);

enum class HelpCommand { Index, HelpOnHelp, Context, Quit };

// Opens (or reuses) the help window owned by `owner` at the index, the help
// on help, or the page of context `data`; Quit closes it. False for a file
// that is not registered or a context it does not have (the index is
// shown then).
bool ShowHelp(Window* owner, const std::string& file, HelpCommand command, uint32_t data = 0);

// The page the help window shows ("name" or "name#anchor"); empty when no
// help window is open.
std::string HelpWindowPage();
std::string HelpWindowTitle();
// As if the user followed a link on the shown page (tests).
bool FollowHelpLink(const std::string& href);
bool GrabHelpWindowToPng(const std::string& path);

}  // namespace plat
