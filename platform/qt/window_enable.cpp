// SPDX-License-Identifier: GPL-3.0-or-later
// Enabling and disabling windows. Disabling a Qt widget disables every
// widget it owns, dialogs included; a disabled window here keeps the
// dialogs it owns usable (the cancel dialog of a print job is one), so a
// top-level window disables its own widgets and leaves its dialogs alone.
#include <QWidget>

#include "window_impl.h"

namespace plat {
namespace {

const char* const kDisabled = "qbxDisabled";

bool apply(QWidget* outer, bool enable) {
    const bool wasDisabled = outer->property(kDisabled).toBool();
    outer->setProperty(kDisabled, !enable);
    if (!outer->isWindow()) {
        outer->setEnabled(enable);
        return wasDisabled;
    }
    for (QObject* o : outer->children()) {
        auto* w = qobject_cast<QWidget*>(o);
        if (w != nullptr && !w->isWindow()) w->setEnabled(enable);
    }
    return wasDisabled;
}

}  // namespace

bool EnableWindow(Window* w, bool enable) {
    return qt::OnUi(false, [=] {
        auto impl = qt::Lookup(w);
        if (!impl || !impl->outer) return false;
        return apply(impl->outer, enable);
    });
}

bool IsWindowEnabled(Window* w) {
    return qt::OnUi(false, [=] {
        auto impl = qt::Lookup(w);
        return impl && impl->outer && !impl->outer->property(kDisabled).toBool() && impl->outer->isEnabled();
    });
}

}  // namespace plat
