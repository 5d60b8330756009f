// SPDX-License-Identifier: GPL-3.0-or-later
// Prints the man page quobrix(1) from the batch options table (run at build time).
#include <cstdio>

#include "ui/man_page.h"

int main() { return std::fputs(batch_man_page().c_str(), stdout) < 0 ? 1 : 0; }
