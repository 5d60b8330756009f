// SPDX-License-Identifier: GPL-3.0-or-later
#include "resources/vistrope/strings.h"

namespace {
struct StringRes {
    int id;
    const char* text;
};
const StringRes kStrings[] = {
    {100, "vistrope"},               // main window class
    {200, "Vistrope"},               // main window's first title
    {400, "\\\\.\\pipe\\qbxpipe"},  // the pipe quobrix serves
};
}  // namespace

const char* LoadVisString(int id) {
    for (const StringRes& s : kStrings)
        if (s.id == id) return s.text;
    return "";
}
