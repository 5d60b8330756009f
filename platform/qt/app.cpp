// Start of the window layer: the QApplication on the user-interface thread,
// the offscreen platform when there is no display, the old face names, and
// the hook that lets queued user-interface requests wake the event loop.
#include "plat/app.h"

#include <QApplication>
#include <QEvent>
#include <QFont>
#include <QObject>

#include <atomic>
#include <cstdlib>
#include <memory>

#include "plat/uithread.h"
#include "dispatcher.h"
#include "window_impl.h"

namespace plat {
namespace {

// Never destroyed at exit: Qt's own globals may be gone by then.
QApplication* g_app = nullptr;
bool g_headless = false;

bool HasDisplay() {
    const char* x = std::getenv("DISPLAY");
    const char* wl = std::getenv("WAYLAND_DISPLAY");
    return (x && *x) || (wl && *wl);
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
    const char* forced = std::getenv("QT_QPA_PLATFORM");
    if (options.headless || (!HasDisplay() && !(forced && *forced))) {
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    }
    MarkUiThread();
    g_app = new QApplication(argc, argv);
    g_headless = QGuiApplication::platformName() == QLatin1String("offscreen");
    QApplication::setQuitOnLastWindowClosed(false);
    RegisterFaceSubstitutions();
    qt::InstallDispatcher();
    return true;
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
#endif
