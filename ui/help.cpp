// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/help.h"

#include "plat/settings.h"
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
    // Where the preferences are really kept ($XDG_CONFIG_HOME honoured).
    f.substitutions = {{"@SETTINGS_FILE@", plat::SettingsFilePath("Shareware", "Quobrix")}};
    return f;
}

void quobrix_help(plat::HelpCommand command, uint32_t context) {
    // Made again each time: the settings file's place follows the environment.
    plat::RegisterHelpFile(quobrix_help_file());
    plat::ShowHelp(hGlobalWnd, "QUOBRIX.HLP", command, context);
}
