// SPDX-License-Identifier: GPL-3.0-or-later
// The program's string table.
#pragma once

// The string with `id`, or an empty string.
const char* LoadResString(int id);
