// SPDX-License-Identifier: GPL-3.0-or-later
#include "recorder.h"

#include <map>
#include <mutex>

#include "plat/draw.h"

namespace qttest {
namespace {

// Records the messages that windows of the two test classes receive, and lets a test answer them.
// Both classes share RecordingProc, which first notes a message under the lock, then offers it to
// the reaction, and only then falls back to an empty paint or to DefWindowProc. The record is
// shared by the whole test program and keyed by window pointer, so a window's messages can still
// be read after it is destroyed. Readers get copies, which later messages do not change.
std::mutex g_mutex;
std::map<plat::Window*, std::vector<Event>> g_events;
std::vector<plat::Window*> g_destroyed;
Reaction g_reaction;

long RecordingProc(plat::Window* w, plat::Msg msg, uintptr_t wParam, intptr_t lParam) {
    // The reaction is copied under the lock and called outside it. It may cause further messages
    // or read the record, and both take g_mutex, which cannot be locked twice by one thread.
    Reaction reaction;
    {
        std::lock_guard<std::mutex> lock(g_mutex);
        g_events[w].push_back({msg, wParam, lParam, {}});
        if (msg == plat::Msg::Destroy) g_destroyed.push_back(w);
        reaction = g_reaction;
    }
    if (reaction) {
        if (auto r = reaction(w, msg, wParam, lParam)) return *r;
    }
    if (msg == plat::Msg::Paint) {
        plat::Rect r;
        plat::EndPaint(w, plat::BeginPaint(w, &r));
        std::lock_guard<std::mutex> lock(g_mutex);
        g_events[w].back().paintRect = r;
        return 0;
    }
    return plat::DefWindowProc(w, msg, wParam, lParam);
}

const std::string& Register(const char* name, plat::Background bg, bool redraw) {
    static std::mutex m;
    std::lock_guard<std::mutex> lock(m);
    if (!plat::IsClassRegistered(name)) {
        plat::WindowClass wc;
        wc.name = name;
        wc.proc = &RecordingProc;
        wc.background = bg;
        wc.redrawOnResize = redraw;
        plat::RegisterWindowClass(wc);
    }
    static std::map<std::string, std::string> names;
    // Returns a reference to the stored name. Map nodes stay in place when others are added, so it
    // remains valid, and emplace keeps an entry that is already there.
    return names.emplace(name, name).first->second;
}

}  // namespace

void SetReaction(Reaction r) {
    std::lock_guard<std::mutex> lock(g_mutex);
    g_reaction = std::move(r);
}

const std::string& RecordingClass() { return Register("QtTestRecording", plat::Background::White, true); }
const std::string& GreyNoRedrawClass() { return Register("QtTestGrey", plat::Background::LightGrey, false); }

plat::Window* Make(uint32_t style, int width, int height, plat::Window* parent, const std::string& cls,
                   const std::string& caption) {
    plat::CreateParams p;
    p.className = cls;
    p.caption = caption;
    p.style = style;
    p.x = 10;
    p.y = 10;
    p.width = width;
    p.height = height;
    p.parent = parent;
    return plat::CreateWindow(p);
}

std::vector<Event> EventsOf(plat::Window* w) {
    std::lock_guard<std::mutex> lock(g_mutex);
    // A window with no record gets an empty list.
    return g_events[w];
}

std::vector<plat::Msg> MsgsOf(plat::Window* w) {
    std::vector<plat::Msg> msgs;
    for (const Event& e : EventsOf(w)) msgs.push_back(e.msg);
    return msgs;
}

void ClearEvents(plat::Window* w) {
    std::lock_guard<std::mutex> lock(g_mutex);
    g_events[w].clear();
}

std::vector<plat::Window*> DestroyOrder() {
    std::lock_guard<std::mutex> lock(g_mutex);
    return g_destroyed;
}

}  // namespace qttest
