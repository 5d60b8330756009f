// SPDX-License-Identifier: GPL-3.0-or-later
// The program's start: the window program, or a headless batch run.
#pragma once

int quobrix_main(int argc, char** argv);
