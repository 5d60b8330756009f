#include "dispatcher.h"

#include <QCoreApplication>
#include <QEvent>
#include <QObject>

#include <atomic>
#include <utility>

#include "plat/uithread.h"

namespace plat::qt {
namespace {

const QEvent::Type kRunEvent = static_cast<QEvent::Type>(QEvent::User + 101);
const QEvent::Type kWakeEvent = static_cast<QEvent::Type>(QEvent::User + 102);

class RunEvent : public QEvent {
public:
    explicit RunEvent(std::function<void()> fn) : QEvent(kRunEvent), fn_(std::move(fn)) {}
    void Run() { if (fn_) fn_(); }
private:
    std::function<void()> fn_;
};

std::atomic<bool> g_wakePending{false};

class Dispatcher : public QObject {
public:
    bool event(QEvent* e) override {
        if (e->type() == kRunEvent) {
            static_cast<RunEvent*>(e)->Run();
            return true;
        }
        if (e->type() == kWakeEvent) {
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
    QCoreApplication::postEvent(d, new QEvent(kWakeEvent));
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
}

bool PostEvent(std::function<void()> fn, EventPriority priority) {
    Dispatcher* d = g_dispatcher.load();
    if (!d) return false;
    QCoreApplication::postEvent(d, new RunEvent(std::move(fn)),
                                priority == EventPriority::Low ? Qt::LowEventPriority : Qt::NormalEventPriority);
    return true;
}

}  // namespace plat::qt
