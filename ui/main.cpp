// SPDX-License-Identifier: GPL-3.0-or-later
// quobrix: the window program, or with --batch a headless benchmark run.
#include "ui/program.h"

int main(int argc, char** argv) { return quobrix_main(argc, argv); }
