// SPDX-License-Identifier: GPL-3.0-or-later
#include "vistrope/hooks.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "plat/clock.h"
#include "plat/environment.h"
#include "plat/msgbox.h"
#include "plat/uithread.h"
#include "vistrope/frame.h"

namespace {

// Keeps the diagnostic settings that read_hooks takes from the environment, and acts on them as
// stages are entered. Until read_hooks has run, the empty strings and -1 leave each hook idle.
// Stage lines, notes and batch message boxes all reach the file through trace.
std::string trace_file;
std::string shots_dir;
int close_at = -1;
int last_traced = -1;

void trace(const std::string& line) {
    if (trace_file.empty()) return;
    // Opening and closing for each line gets it out of the stdio buffer at once, so earlier lines
    // survive an abrupt exit. A failed open drops the line silently.
    if (FILE* f = std::fopen(trace_file.c_str(), "a")) {
        std::fprintf(f, "%s\n", line.c_str());
        std::fclose(f);
    }
}

std::string box_line(const plat::MessageBoxRequest& r) {
    trace("box \"" + r.caption + "\" \"" + r.text + "\"");
    return "vistrope: " + r.caption + ": " + r.text;
}

}  // namespace

void read_hooks() {
    trace_file = plat::GetEnv("QBX_VISTROPE_TRACE");
    shots_dir = plat::GetEnv("QBX_VISTROPE_SHOTS");
    std::string c = plat::GetEnv("QBX_VISTROPE_CLOSE_AT");
    // Unset gives -1, which matches no stage in the table; text that is not a number gives 0, the
    // first stage.
    close_at = c.empty() ? -1 : std::atoi(c.c_str());
    if (!plat::GetEnv("QBX_BATCH").empty()) plat::PrintMessageBoxesToStderr(box_line);
}

void hook_stage_entered(int stage, plat::Window* hwnd) {
    // Repeated calls for one stage trace and close only once.
    if (stage == last_traced) return;
    last_traced = stage;
    if (!trace_file.empty()) {
        int fewest = iRectCount[0].load();
        for (const auto& c : iRectCount) fewest = std::min(fewest, c.load());
        char line[400];
        std::snprintf(line, sizeof line,
                      "stage %d at %u ms: title \"%s\" elapsed %d %d %d %d %d %d counts %d %d fewest %d command %d",
                      stage, plat::ClockMs(), plat::GetWindowText(hwnd).c_str(), times.elapsed1,
                      times.elapsed2, times.elapsed3, times.elapsed4, times.elapsed5, times.elapsed6,
                      times.rectcount1, times.rectcount2, fewest, count.load());
        trace(line);
    }
    if (stage == close_at) plat::PostMessage(hwnd, plat::Msg::Close, 0, 0);
}

void hook_note(const char* text) { trace(text); }

bool tracing() { return !trace_file.empty(); }

bool shots_wanted() { return !shots_dir.empty(); }

void hook_shot(int stage) {
    if (shots_dir.empty()) return;
    std::string path = shots_dir + "/stage" + std::to_string(stage) + ".png";
    // The path is captured by value, so the task does not depend on this function's local.
    plat::RunOnUiThread([path] {
        plat::ProcessPendingEvents();
        plat::GrabWindowToPng(hwndParent, path);
    });
}
