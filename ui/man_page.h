// SPDX-License-Identifier: GPL-3.0-or-later
// The man page quobrix(1), in roff, made from the batch options table.
#pragma once
#include <string>

std::string batch_man_page();
