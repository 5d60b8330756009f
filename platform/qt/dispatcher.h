// SPDX-License-Identifier: GPL-3.0-or-later
// A QObject living on the user-interface thread that runs functions posted
// to it through Qt's event queue (so from the event loop only, never from a
// wait), and serves the layer's request queue when a request wakes it.
#pragma once
#include <functional>

namespace plat::qt {

void InstallDispatcher();  // on the user-interface thread, after QApplication
void RemoveDispatcher();

// From any thread. Low priority runs after input and timers, like a paint.
enum class EventPriority { Normal, Low };
bool PostEvent(std::function<void()> fn, EventPriority priority = EventPriority::Normal);

// While one lives (user-interface thread), the functions posted here and the
// layer's queued requests stay queued, also when something turns Qt's event
// queue; they run from the loop (or the next wait) after it has gone.
class HoldPostedWork {
public:
    HoldPostedWork();
    ~HoldPostedWork();
    HoldPostedWork(const HoldPostedWork&) = delete;
    HoldPostedWork& operator=(const HoldPostedWork&) = delete;
};

}  // namespace plat::qt
