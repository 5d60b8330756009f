// Private access to a window's widgets for the other units of the Qt back end.
#pragma once

class QWidget;

namespace plat {
struct Window;
namespace qt {

// The window's top-level widget (its frame), or nullptr for no or a destroyed window.
QWidget* TopLevelWidget(Window* w);

}  // namespace qt
}  // namespace plat
