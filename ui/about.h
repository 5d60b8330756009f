// SPDX-License-Identifier: GPL-3.0-or-later
// Help, About...: a small modal box with the program's name, version and
// build (the line --version prints), its copyright and licence, and where
// the settings, the history and the help pages live.
#pragma once
#include <string>

// The places the box names; a place that cannot be had says why instead.
struct AboutPlaces {
    std::string settings, history, help;
};
AboutPlaces about_places();

// The box's text for `places`.
std::string about_text(const AboutPlaces& places);

// Shows the box, owned by the frame, and returns when it is closed.
void about_command();
