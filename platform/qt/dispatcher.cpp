// SPDX-License-Identifier: GPL-3.0-or-later
#include "dispatcher.h"

#include <QCoreApplication>
#include <QEvent>
#include <QObject>

#include <atomic>
#include <deque>
#include <mutex>
#include <utility>

#include "plat/uithread.h"

namespace plat::qt {
namespace {

const QEvent::Type kRunNormal = static_cast<QEvent::Type>(QEvent::User + 101);
const QEvent::Type kRunLow = static_cast<QEvent::Type>(QEvent::User + 102);
const QEvent::Type kWakeEvent = static_cast<QEvent::Type>(QEvent::User + 103);

// The functions wait in our own queues; a Qt event only says "run the next
// one". Handing them over under our own lock keeps the hand-over visible to
// the thread sanitizer, which cannot see inside Qt's event queue.
std::mutex g_mutex;
std::deque<std::function<void()>> g_queues[2];  // Normal, Low

std::atomic<bool> g_wakePending{false};

// HoldPostedWork (user-interface thread only): how many are alive, and the
// events that came meanwhile, to be posted again.
int g_holds = 0;
int g_heldNormal = 0, g_heldLow = 0;
bool g_heldWake = false;

void RunNext(EventPriority priority) {
    std::function<void()> fn;
    {
        std::lock_guard<std::mutex> lock(g_mutex);
        auto& q = g_queues[static_cast<int>(priority)];
        if (q.empty()) return;
        fn = std::move(q.front());
        q.pop_front();
    }
    if (fn) fn();
}

// Our events are made under g_mutex and read under it, for the same reason.
QEvent* MakeEvent(QEvent::Type type) {
    std::lock_guard<std::mutex> lock(g_mutex);
    return new QEvent(type);
}

QEvent::Type TypeOf(QEvent* e) {
    std::lock_guard<std::mutex> lock(g_mutex);
    return e->type();
}

class Dispatcher : public QObject {
public:
    bool event(QEvent* e) override {
        const QEvent::Type type = TypeOf(e);
        if (g_holds > 0 && (type == kRunNormal || type == kRunLow || type == kWakeEvent)) {
            g_heldNormal += type == kRunNormal;
            g_heldLow += type == kRunLow;
            g_heldWake = g_heldWake || type == kWakeEvent;
            return true;
        }
        if (type == kRunNormal) {
            RunNext(EventPriority::Normal);
            return true;
        }
        if (type == kRunLow) {
            RunNext(EventPriority::Low);
            return true;
        }
        if (type == kWakeEvent) {
            // Clear first: a request queued from now on posts a new wake.
            g_wakePending.store(false);
            ServeUiRequests();
            return true;
        }
        return QObject::event(e);
    }
};

std::atomic<Dispatcher*> g_dispatcher{nullptr};

void Wake() {
    Dispatcher* d = g_dispatcher.load();
    if (!d || g_wakePending.exchange(true)) return;
    QCoreApplication::postEvent(d, MakeEvent(kWakeEvent));
}

}  // namespace

void InstallDispatcher() {
    if (g_dispatcher.load()) return;
    g_dispatcher.store(new Dispatcher);
    detail::SetUiWakeHook(&Wake);
    // Requests queued before the hook existed.
    g_wakePending.store(false);
    Wake();
}

void RemoveDispatcher() {
    detail::SetUiWakeHook(nullptr);
    delete g_dispatcher.exchange(nullptr);
    std::lock_guard<std::mutex> lock(g_mutex);
    for (auto& q : g_queues) q.clear();
}

bool PostEvent(std::function<void()> fn, EventPriority priority) {
    Dispatcher* d = g_dispatcher.load();
    if (!d) return false;
    const bool low = priority == EventPriority::Low;
    QEvent* e = nullptr;
    {
        std::lock_guard<std::mutex> lock(g_mutex);
        g_queues[static_cast<int>(priority)].push_back(std::move(fn));
        e = new QEvent(low ? kRunLow : kRunNormal);
    }
    QCoreApplication::postEvent(d, e, low ? Qt::LowEventPriority : Qt::NormalEventPriority);
    return true;
}

HoldPostedWork::HoldPostedWork() { ++g_holds; }

HoldPostedWork::~HoldPostedWork() {
    if (--g_holds > 0) return;
    Dispatcher* d = g_dispatcher.load();
    if (!d) return;
    for (; g_heldNormal > 0; --g_heldNormal) QCoreApplication::postEvent(d, MakeEvent(kRunNormal));
    for (; g_heldLow > 0; --g_heldLow)
        QCoreApplication::postEvent(d, MakeEvent(kRunLow), Qt::LowEventPriority);
    if (g_heldWake) {
        g_heldWake = false;
        g_wakePending.store(false);
        Wake();
    }
}

}  // namespace plat::qt
