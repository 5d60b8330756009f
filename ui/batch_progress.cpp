// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/batch_progress.h"

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <string>

#include "common/progress_listener.h"
#include "plat/clock.h"
#include "plat/environment.h"
#include "plat/thread.h"

namespace {

std::mutex lock;
bool listening = false;
bool terminal = false;  // standard error is a terminal: the line is rewritten in place
bool hidden = false;    // a log line is being written: nothing is drawn meanwhile
uint32_t started = 0;
std::string test;       // the test of the last report; empty: none yet
int number = 0, total = 0;
size_t shown = 0;       // characters of the line on the terminal now; 0: none
plat::Thread* ticker = nullptr;

// "[3/11] Performing Flops algorithms, 0:17 elapsed", the time as of now,
// in at most `width` characters (0: any): the test's name is cut first, so
// that the count and the time, which move, stay in sight.
std::string progress_text(size_t width) {
    const uint32_t seconds = (plat::ClockMs() - started) / 1000;
    char count[40], time[40];
    std::snprintf(count, sizeof count, "[%d/%d] ", number, total);
    std::snprintf(time, sizeof time, ", %u:%02u elapsed", static_cast<unsigned>(seconds / 60),
                  static_cast<unsigned>(seconds % 60));
    std::string text = count + test + time;
    if (width == 0 || text.size() <= width) return text;
    const size_t fixed = std::strlen(count) + std::strlen(time);
    if (fixed < width) return count + test.substr(0, width - fixed) + time;
    return text.substr(0, width);
}

// Draws the line (the lock held). On a terminal it fits in one column less
// than the terminal's width: a line that filled the row, or went past it,
// would wrap, and the next "\r" would rewrite only its last row.
void draw() {
    const int columns = terminal ? plat::StandardErrorColumns() : 0;
    const std::string text = progress_text(columns > 1 ? static_cast<size_t>(columns - 1) : 0);
    // Padded over what the previous text left, so none of it shows.
    std::string out = "\r" + text;
    if (text.size() < shown) out += std::string(shown - text.size(), ' ') + "\r" + text;
    std::fputs(out.c_str(), stderr);
    std::fflush(stderr);
    shown = text.size();
}

void erase() {
    std::fputs(("\r" + std::string(shown, ' ') + "\r").c_str(), stderr);
    std::fflush(stderr);
    shown = 0;
}

void on_progress(const char* caption, int n, int of) {
    std::lock_guard<std::mutex> hold(lock);
    test = caption;
    number = n;
    total = of;
    if (!hidden) draw();
}

// On a terminal the elapsed time moves on every second, between reports too.
uint32_t tick(void*) {
    for (;;) {
        uint32_t wait = 0;
        {
            std::lock_guard<std::mutex> hold(lock);
            if (!test.empty() && !hidden && shown > 0) draw();
            wait = 1000 - (plat::ClockMs() - started) % 1000;  // to the next whole second
        }
        if (!plat::Sleep(wait)) return 0;
    }
}

}  // namespace

void start_batch_progress() {
    std::lock_guard<std::mutex> hold(lock);
    started = plat::ClockMs();
    terminal = plat::StandardErrorIsTerminal();
    listening = true;
    hidden = false;
    test.clear();
    set_progress_listener(on_progress);
    if (terminal) ticker = plat::CreateThread(tick, nullptr, false);  // without one the line only moves per test
}

void stop_batch_progress() {
    set_progress_listener(nullptr);
    if (ticker != nullptr) {
        plat::TerminateThread(ticker, 0);
        plat::WaitForThread(ticker, 5000);  // it ends within its sleep; never waited on for longer
        plat::CloseThread(ticker);
        ticker = nullptr;
    }
    std::lock_guard<std::mutex> hold(lock);
    // On a terminal the line goes, leaving nothing between the run's last
    // line and what follows; in a file it stays, ended like any line.
    if (shown > 0) {
        if (terminal) erase();
        else std::fputc('\n', stderr), std::fflush(stderr), shown = 0;
    }
    listening = false;
    test.clear();
}

void end_progress_line() {
    std::lock_guard<std::mutex> hold(lock);
    if (shown == 0) return;
    std::fputc('\n', stderr);
    std::fflush(stderr);
    shown = 0;
}

void clear_progress_line() {
    std::lock_guard<std::mutex> hold(lock);
    hidden = true;
    if (shown == 0 || !terminal) return;
    erase();
}

void redraw_progress_line() {
    std::lock_guard<std::mutex> hold(lock);
    hidden = false;
    if (listening && terminal && shown == 0 && !test.empty()) draw();
}
