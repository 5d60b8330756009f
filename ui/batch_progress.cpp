#include "ui/batch_progress.h"

#include <cstdint>
#include <cstdio>
#include <mutex>
#include <string>

#include "common/progress_listener.h"
#include "plat/clock.h"
#include "plat/environment.h"

namespace {

std::mutex lock;
bool listening = false;
bool terminal = false;  // standard error shares a terminal with standard output, maybe
uint32_t started = 0;
std::string line;     // the last progress text
size_t shown = 0;     // characters of it on the terminal's line now; 0: none

void write_line(const std::string& text) {
    // Padded over what the previous text left, so none of it shows.
    std::string out = "\r" + text;
    if (text.size() < shown) out += std::string(shown - text.size(), ' ') + "\r" + text;
    std::fputs(out.c_str(), stderr);
    std::fflush(stderr);
    shown = text.size();
}

void on_progress(const char* test, int number, int total) {
    const uint32_t seconds = (plat::ClockMs() - started) / 1000;
    char text[200];
    std::snprintf(text, sizeof text, "[%d/%d] %s, %u:%02u elapsed", number, total, test,
                  static_cast<unsigned>(seconds / 60), static_cast<unsigned>(seconds % 60));
    std::lock_guard<std::mutex> hold(lock);
    line = text;
    write_line(line);
}

}  // namespace

void start_batch_progress() {
    std::lock_guard<std::mutex> hold(lock);
    started = plat::ClockMs();
    terminal = plat::StandardErrorIsTerminal();
    listening = true;
    set_progress_listener(on_progress);
}

void stop_batch_progress() {
    set_progress_listener(nullptr);
    end_progress_line();
    std::lock_guard<std::mutex> hold(lock);
    listening = false;
    line.clear();
}

void end_progress_line() {
    std::lock_guard<std::mutex> hold(lock);
    if (shown == 0) return;
    std::fputc('\n', stderr);
    std::fflush(stderr);
    shown = 0;
    line.clear();  // drawn again by the next report, on a line of its own
}

void clear_progress_line() {
    std::lock_guard<std::mutex> hold(lock);
    if (shown == 0 || !terminal) return;
    std::fputs(("\r" + std::string(shown, ' ') + "\r").c_str(), stderr);
    std::fflush(stderr);
    shown = 0;
}

void redraw_progress_line() {
    std::lock_guard<std::mutex> hold(lock);
    if (listening && terminal && shown == 0 && !line.empty()) write_line(line);
}
