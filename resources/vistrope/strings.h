// SPDX-License-Identifier: GPL-3.0-or-later
// vistrope's string table.
#pragma once

// The string with `id`, or an empty string.
const char* LoadVisString(int id);
