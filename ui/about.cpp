// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/about.h"

#include "mail/settings_store.h"
#include "plat/error.h"
#include "plat/msgbox.h"
#include "plat/settings.h"
#include "ui/batch_options.h"
#include "ui/frame.h"
#include "ui/help.h"
#include "results/run_history.h"

namespace {
const char* const kCopyright = "Copyright (C) 2027 The Quobrix developers";
const char* const kLicence =
    "License GPL-3.0-or-later: GNU GPL version 3 or later.\n"
    "This is free software: you are free to change and redistribute it.\n"
    "There is NO WARRANTY, to the extent permitted by law.";
}  // namespace

AboutPlaces about_places() {
    AboutPlaces p;
    p.settings = plat::SettingsFilePath(kSettingsOrganization, kSettingsApplication);
    p.history = history_database_path();
    // An empty path means there is no history database. The reason is read straight away, before
    // another call can replace the last error.
    if (p.history.empty()) p.history = "none (" + plat::ErrorText(plat::GetLastError()) + ")";
    p.help = quobrix_help_file().directory;
    return p;
}

std::string about_text(const AboutPlaces& places) {
    // The first line is --version's own, so the two never disagree.
    std::string t = kBatchVersion;
    t += "\nQuobrix System-Level Benchmark for Linux desktops\n\n";
    t += kCopyright;
    t += "\n";
    t += kLicence;
    t += "\n\nSettings: " + places.settings;
    t += "\nHistory: " + places.history;
    t += "\nHelp: " + places.help;
    return t;
}

void about_command() {
    plat::MessageBox(hGlobalWnd, about_text(about_places()), "About Quobrix", plat::Icon::Information);
}
