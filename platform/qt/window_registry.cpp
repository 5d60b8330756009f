// SPDX-License-Identifier: GPL-3.0-or-later
// The handle table, the window classes, and message delivery.
#include <QApplication>
#include <QWidget>

#include <algorithm>
#include <unordered_map>

#include "plat/draw.h"
#include "window_access.h"
#include "window_impl.h"

namespace plat {
namespace qt {
namespace {

// Held only for the table work itself. Deliver runs the procedure without it, so a procedure may
// look up or register windows; the mutex is not recursive, and holding it across that call would
// deadlock.
std::mutex g_mutex;  // guards everything below
std::unordered_map<uintptr_t, std::shared_ptr<WindowImpl>> g_windows;
uint64_t g_nextId = 1;
std::unordered_map<std::string, WindowClass> g_classes;
std::atomic<uint64_t> g_activation{0};

// Handles look like aligned pointers but are serial numbers.
Window* HandleFor(uint64_t id) { return reinterpret_cast<Window*>(static_cast<uintptr_t>(id) << 4); }

}  // namespace

Window* Register(const std::shared_ptr<WindowImpl>& impl) {
    std::lock_guard<std::mutex> lock(g_mutex);
    impl->id = g_nextId++;
    // Serials start at 1, so the first handle is 0x10, the second 0x20, and neither is null.
    impl->handle = HandleFor(impl->id);
    g_windows[reinterpret_cast<uintptr_t>(impl->handle)] = impl;
    return impl->handle;
}

void Unregister(const WindowImpl& impl) {
    std::lock_guard<std::mutex> lock(g_mutex);
    // Drops only the table's reference: a caller that already got the record from Lookup keeps it
    // alive.
    g_windows.erase(reinterpret_cast<uintptr_t>(impl.handle));
}

std::shared_ptr<WindowImpl> Lookup(Window* w) {
    if (!w) return nullptr;
    std::lock_guard<std::mutex> lock(g_mutex);
    auto it = g_windows.find(reinterpret_cast<uintptr_t>(w));
    return it == g_windows.end() ? nullptr : it->second;
}

std::vector<std::shared_ptr<WindowImpl>> AllWindows() {
    std::vector<std::shared_ptr<WindowImpl>> all;
    {
        std::lock_guard<std::mutex> lock(g_mutex);
        for (auto& [key, impl] : g_windows) all.push_back(impl);
    }
    // The hash table has no useful order; serials rise with each Register, so sorting by them
    // gives creation order. Callers walk a copy and may unregister windows meanwhile.
    std::sort(all.begin(), all.end(), [](const auto& a, const auto& b) { return a->id < b->id; });
    return all;
}

bool FindClass(const std::string& name, WindowClass* out) {
    std::lock_guard<std::mutex> lock(g_mutex);
    auto it = g_classes.find(name);
    // `out` stays untouched when the name is unknown.
    if (it == g_classes.end()) return false;
    *out = it->second;
    return true;
}

// Increments before returning, so the first value is 1 and 0 stays free for "never active".
uint64_t NextActivation() { return ++g_activation; }

bool HaveApp() { return QApplication::instance() != nullptr; }

namespace {
int g_procedureDepth = 0;  // user-interface thread only
}  // namespace

long Deliver(const std::shared_ptr<WindowImpl>& impl, Msg msg, uintptr_t wParam, intptr_t lParam) {
    // The copy keeps the record alive while the procedure runs, even if it
    // destroys its own window.
    std::shared_ptr<WindowImpl> keep = impl;
    WindowProc proc = keep->cls.proc ? keep->cls.proc : &DefWindowProc;
    // A count rather than a flag, because procedures nest: one that sends a message takes it from
    // 1 to 2 and back to 1, and InsideProcedure must still hold then.
    ++g_procedureDepth;
    long result = proc(keep->handle, msg, wParam, lParam);
    --g_procedureDepth;
    return result;
}

bool InsideProcedure() { return g_procedureDepth > 0; }

QColor BackgroundColor(Background b) {
    switch (b) {
        case Background::LightGrey: return QColor(192, 192, 192);
        case Background::White: return QColor(255, 255, 255);
        case Background::Black: return QColor(0, 0, 0);
        case Background::Window:
        case Background::None: break;
    }
    Color c = GetSysColorWindow();
    return QColor(c.r, c.g, c.b);
}

QWidget* TopLevelWidget(Window* w) {
    if (!IsUiThread()) return nullptr;
    auto impl = Lookup(w);
    if (!impl || !impl->outer) return nullptr;
    // For a child window this climbs to the enclosing frame, not the child's own widget.
    return impl->outer->window();
}

}  // namespace qt

bool RegisterWindowClass(const WindowClass& wc) {
    if (wc.name.empty() || !wc.proc) return false;
    std::lock_guard<std::mutex> lock(qt::g_mutex);
    // The first registration of a name wins; a second returns false and changes nothing.
    return qt::g_classes.emplace(wc.name, wc).second;
}

bool IsClassRegistered(const std::string& name) {
    std::lock_guard<std::mutex> lock(qt::g_mutex);
    return qt::g_classes.count(name) != 0;
}

}  // namespace plat
