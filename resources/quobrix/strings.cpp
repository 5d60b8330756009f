// SPDX-License-Identifier: GPL-3.0-or-later
#include "resources/quobrix/strings.h"

namespace {
struct StringRes {
    int id;
    const char* text;
};
const StringRes kStrings[] = {
    {10, "QUOBRIX"},       // frame window class
    {20, "QUOBRIX"},       // frame window title
    {30, "vistrope.exe"},  // the video program; also names the start-up lock
    {40, "\\\\.\\pipe\\qbxpipe"},  // the pipe the video program connects to
};
}  // namespace

const char* LoadResString(int id) {
    for (const StringRes& s : kStrings)
        if (s.id == id) return s.text;
    return "";
}
