// SPDX-License-Identifier: GPL-3.0-or-later
// The program's help file "QUOBRIX.HLP": the pages of docs/help, copied
// next to the program into help/, shown in the help window.
#pragma once
#include <cstdint>

#include "plat/help.h"

enum : uint32_t { kHelpPreferences = 260, kHelpMail = 261 };

// Shows the help file, owned by the frame, at its index, its help on help
// or a context.
void quobrix_help(plat::HelpCommand command, uint32_t context = 0);
// The help file as registered: pages in <program directory>/help.
plat::HelpFile quobrix_help_file();
