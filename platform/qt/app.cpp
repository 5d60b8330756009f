// SPDX-License-Identifier: GPL-3.0-or-later
// Start of the window layer: the QApplication on the user-interface thread,
// the offscreen platform when there is no display, the old face names, and
// the hook that lets queued user-interface requests wake the event loop.
#include "plat/app.h"
#include "plat/instance.h"

#include <QApplication>
#include <QEvent>
#include <QFont>
#include <QObject>
#include <QString>
#include <QtGlobal>

#include <atomic>
#include <clocale>
#include <cstdlib>
#include <string>
#include <cstring>
#include <memory>

#include "plat/uithread.h"
#include "dispatcher.h"
#include "window_impl.h"

namespace plat {
namespace {

// Never destroyed at exit: Qt's own globals may be gone by then.
QApplication* g_app = nullptr;
bool g_headless = false;

bool Set(const char* name) {
    const char* v = std::getenv(name);
    return v && *v;
}

// The platform plugin to ask for: a list, so that a display that cannot be
// opened ends on the offscreen platform instead of aborting the program.
// X11 comes first: OpenGL on a window goes through GLX.
const char* PlatformFor(const AppOptions& options) {
    if (options.headless) return "offscreen";
    if (Set("QT_QPA_PLATFORM")) return nullptr;  // the user's choice
    if (Set("DISPLAY")) return "xcb;offscreen";
    if (Set("WAYLAND_DISPLAY")) return "wayland;xcb;offscreen";
    return "offscreen";
}

// The offscreen plugin says for every window that it cannot raise or
// activate it; that is expected there and only buries real messages.
QtMessageHandler g_defaultHandler = nullptr;
// The runtime directory is the layer's to check (RuntimeDir), and the
// program says once when none can be had; the toolkit's own warnings about
// it would only say the same again, or speak of a directory not used.
bool AboutRuntimeDir(const QString& text) {
    return text.startsWith(QLatin1String("QStandardPaths: ")) &&
           (text.contains(QLatin1String("XDG_RUNTIME_DIR")) || text.contains(QLatin1String("runtime directory")));
}

void FilterMessages(QtMsgType type, const QMessageLogContext& context, const QString& text) {
    if (g_headless && text.startsWith(QLatin1String("This plugin does not support"))) return;
    if (AboutRuntimeDir(text)) return;
    if (g_defaultHandler) g_defaultHandler(type, context, text);
}

void RegisterFaceSubstitutions() {
    // The system asks for the faces of its era; map them to installed ones.
    QFont::insertSubstitution("Helv", "Liberation Sans");
    QFont::insertSubstitution("Helvetica", "Liberation Sans");
    QFont::insertSubstitution("Tms Rmn", "Liberation Serif");
    QFont::insertSubstitution("Times New Roman", "Liberation Serif");
    QFont::insertSubstitution("Cour", "Liberation Mono");
    QFont::insertSubstitution("Courier", "Liberation Mono");
    QFont::insertSubstitution("Courier New", "Liberation Mono");
    QFont::insertSubstitutions("MS Sans Serif", {"Liberation Sans", "DejaVu Sans"});
    QFont::insertSubstitutions("Arial", {"Liberation Sans", "DejaVu Sans"});
}

}  // namespace

bool InitApp(int& argc, char** argv, const AppOptions& options) {
    if (g_app) return true;
    if (options.requireDisplay && !options.headless && !Set("QT_QPA_PLATFORM") && !Set("DISPLAY") &&
        !Set("WAYLAND_DISPLAY"))
        return false;
    const char* platform = PlatformFor(options);
    // The offscreen platform chosen by the user (QT_QPA_PLATFORM) is as good
    // as a display: only a display that was wanted and could not be opened fails.
    const char* chosen = platform ? platform : std::getenv("QT_QPA_PLATFORM");
    const bool wantDisplay = !chosen || std::strcmp(chosen, "offscreen") != 0;
    const char* before = std::getenv("QT_QPA_PLATFORM");
    const std::string previous = before ? before : "";
    const bool hadPrevious = before != nullptr;
    if (platform) setenv("QT_QPA_PLATFORM", platform, 1);
    // Qt wants a runtime directory too; give it the layer's private one
    // (also in place of a $XDG_RUNTIME_DIR that is not private) rather than
    // let it warn and pick its own. Programs we start find the same one.
    const std::string runtimeDir = RuntimeDir();
    const char* xdgRuntime = std::getenv("XDG_RUNTIME_DIR");
    if (!runtimeDir.empty() && (xdgRuntime == nullptr || runtimeDir != xdgRuntime))
        setenv("XDG_RUNTIME_DIR", runtimeDir.c_str(), 1);
    MarkUiThread();
    // Installed before the toolkit starts: it speaks of the runtime directory then.
    if (g_defaultHandler == nullptr) g_defaultHandler = qInstallMessageHandler(&FilterMessages);
    g_app = new QApplication(argc, argv);
    // The toolkit has set the C library to the user's locale; numbers in the
    // log lines, the result files and the pipe's records keep their point
    // (1.5, not 1,5) whatever the locale: the readers of those lines expect it.
    std::setlocale(LC_NUMERIC, "C");
    // The platform forced here is ours alone: programs we start (vistrope
    // from a batch run) must find the display that is really there.
    if (platform) {
        if (hadPrevious)
            setenv("QT_QPA_PLATFORM", previous.c_str(), 1);
        else
            unsetenv("QT_QPA_PLATFORM");
    }
    g_headless = QGuiApplication::platformName() == QLatin1String("offscreen");
    QApplication::setQuitOnLastWindowClosed(false);
    RegisterFaceSubstitutions();
    qt::InstallDispatcher();
    // A display was there to be had but could not be opened: the layer
    // works (offscreen), and the caller decides whether that will do.
    return !(wantDisplay && g_headless);
}

bool AppIsHeadless() { return g_headless; }

void ShutdownApp() {
    if (!g_app) return;
    qt::DestroyAllWindows();
    qt::RemoveDispatcher();
    delete g_app;
    g_app = nullptr;
}

}  // namespace plat

#if defined(__SANITIZE_THREAD__)
// Qt's raster engine splits large fills over Qt's thread pool, which hands
// work over with futex-based semaphores the thread sanitizer cannot see; the
// buffers copied there are Qt's own. Our code's accesses are still checked.
extern "C" const char* __tsan_default_suppressions() {
    return "called_from_lib:libQt6Gui.so.6\n"
           "called_from_lib:libQt6Core.so.6\n";
}
// Mesa's software OpenGL (llvmpipe: JIT code, its own rasterizer threads)
// and Xlib/xcb under it lock and share memory in ways the sanitizer, which
// does not see inside them, misreads. Checking interceptors only when our
// own (instrumented) code calls them keeps every report about our code.
extern "C" const char* __tsan_default_options() { return "ignore_noninstrumented_modules=1"; }
#endif

#if defined(__SANITIZE_ADDRESS__)
// fontconfig and libdbus (used by Qt on a desktop) keep allocations they
// never free; not ours to fix.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libfontconfig.so.1\n"
           "leak:libdbus-1.so.3\n";
}
#endif
