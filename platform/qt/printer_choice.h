// SPDX-License-Identifier: GPL-3.0-or-later
// What a QPrinter, set up by the print dialog or left at its queue's
// defaults, says about where a job goes, on what paper, with what options.
#pragma once
#include "plat/print.h"

class QPrinter;

namespace plat::qt {

PrinterChoice ChoiceOf(const QPrinter& printer);

}  // namespace plat::qt
