// SPDX-License-Identifier: GPL-3.0-or-later
// Timers: one QTimer per window and id, delivering Msg::Timer.
#include <algorithm>

#include "window_impl.h"

namespace plat {
namespace qt {

void DisposeTimer(std::unique_ptr<QTimer> timer) {
    // It may be the timer whose timeout is running right now.
    timer->stop();
    timer.release()->deleteLater();
}

void KillAllTimers(WindowImpl& impl) {
    for (auto& [id, timer] : impl.timers) DisposeTimer(std::move(timer));
    impl.timers.clear();
}

}  // namespace qt

bool SetTimer(Window* w, uint32_t id, uint32_t periodMs) {
    return qt::OnUi(false, [=] {
        auto impl = qt::Lookup(w);
        if (!impl || impl->destroying) return false;
        auto& timer = impl->timers[id];  // the same id again restarts it with the new period
        if (!timer) {
            timer = std::make_unique<QTimer>();
            std::weak_ptr<qt::WindowImpl> weak = impl;
            QObject::connect(timer.get(), &QTimer::timeout, [weak, id] {
                auto impl = weak.lock();
                if (impl && !impl->destroying) qt::Deliver(impl, Msg::Timer, id, 0);
            });
        }
        // No timer runs faster than every 10 ms: a shorter period would only
        // keep the user-interface thread busy.
        timer->start(static_cast<int>(std::clamp<uint32_t>(periodMs, 10, INT32_MAX)));
        return true;
    });
}

bool KillTimer(Window* w, uint32_t id) {
    return qt::OnUi(false, [=] {
        auto impl = qt::Lookup(w);
        if (!impl) return false;
        auto it = impl->timers.find(id);
        if (it == impl->timers.end()) return false;
        qt::DisposeTimer(std::move(it->second));
        impl->timers.erase(it);
        return true;
    });
}

}  // namespace plat
