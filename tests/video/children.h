// SPDX-License-Identifier: GPL-3.0-or-later
// Child processes of the test program still alive (or unreaped).
#pragma once
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

inline int count_children() {
    int n = 0;
    std::error_code ec;
    for (const auto& task : std::filesystem::directory_iterator("/proc/self/task", ec)) {
        std::ifstream in(task.path() / "children");
        int pid;
        while (in >> pid) ++n;
    }
    return n;
}
