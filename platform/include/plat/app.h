// SPDX-License-Identifier: GPL-3.0-or-later
// Start of a window program: the toolkit, its platform (a real display, or
// the offscreen platform when there is none), fonts, the user-interface thread.
#pragma once

namespace plat {

struct AppOptions {
    bool headless = false;        // force the offscreen platform
    bool requireDisplay = false;  // no display to open (no DISPLAY, no WAYLAND_DISPLAY): fail
};
// Call once, on the thread that becomes the user-interface thread, before
// any window call. Returns false when a display was there but could not be
// opened; the layer then works on the offscreen platform (AppIsHeadless).
// With requireDisplay it also returns false, having started nothing, when
// there is no display to open and no platform was chosen (QT_QPA_PLATFORM).
bool InitApp(int& argc, char** argv, const AppOptions& options);
bool AppIsHeadless();
void ShutdownApp();

}  // namespace plat
