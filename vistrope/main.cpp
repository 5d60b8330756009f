// SPDX-License-Identifier: GPL-3.0-or-later
#include "vistrope/frame.h"

// Passes the command line on; vistrope_main's result becomes the exit status.
int main(int argc, char** argv) { return vistrope_main(argc, argv); }
