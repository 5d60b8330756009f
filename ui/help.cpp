/*
 * Describes the program's help file to the platform layer on the first request for help, then
 * opens the help window at the place asked for.
 */
#include "ui/help.h"

#include "plat/sysinfo.h"
#include "ui/frame.h"

namespace {
const plat::HelpContext kContexts[] = {
    {kHelpPreferences, "preferences.md"},
    {kHelpMail, "mail.md"},
};
}  // namespace

plat::HelpFile quobrix_help_file() {
    plat::HelpFile f;
    f.name = "QUOBRIX.HLP";
    f.title = "Quobrix Help";
    f.directory = plat::ProgramDir() + "/help";
    f.indexPage = "index.md";
    f.helpOnHelpPage = "using_help.md";
    f.contexts = kContexts;
    f.contextCount = sizeof kContexts / sizeof kContexts[0];
    return f;
}

void quobrix_help(plat::HelpCommand command, uint32_t context) {
    // A function-local static is initialised once, so the file is registered ahead of the first
    // ShowHelp and not again.
    static const bool registered = plat::RegisterHelpFile(quobrix_help_file());
    (void)registered;
    plat::ShowHelp(hGlobalWnd, "QUOBRIX.HLP", command, context);
}
