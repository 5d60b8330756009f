// The screen's size (overridable for tests and batch mode) and screenshots.
#include <QApplication>
#include <QPixmap>
#include <QScreen>
#include <QWidget>

#include <atomic>

#include "window_impl.h"

namespace plat {
namespace {
std::atomic<int> g_overrideWidth{0}, g_overrideHeight{0};
}  // namespace

void SetScreenSizeOverride(Size s) {
    g_overrideHeight.store(s.cy);
    g_overrideWidth.store(s.cx);
}

Size GetScreenSize() {
    const int w = g_overrideWidth.load(), h = g_overrideHeight.load();
    if (w > 0 && h > 0) return Size{w, h};
    return qt::OnUi(Size{}, [] {
        QScreen* screen = QApplication::primaryScreen();
        return screen ? Size{screen->size().width(), screen->size().height()} : Size{};
    });
}

bool GrabWindowToPng(Window* w, const std::string& path) {
    return qt::OnUi(false, [&] {
        auto impl = qt::Lookup(w);
        if (!impl || !impl->outer) return false;
        return impl->outer->grab().save(QString::fromStdString(path), "PNG");
    });
}

}  // namespace plat
