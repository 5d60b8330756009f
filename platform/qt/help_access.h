// SPDX-License-Identifier: GPL-3.0-or-later
// The help window's page widget, for the test driving library (user-interface
// thread; nullptr while no help window is open).
#pragma once

class QWidget;

namespace plat::qt {
QWidget* HelpWindowWidget();
}
