// SPDX-License-Identifier: GPL-3.0-or-later
// The Qt version the program runs with (which may differ from the one it
// was built with).
#include <QtGlobal>

#include "plat/sysinfo.h"

namespace plat {

std::string ToolkitVersion() { return std::string("Qt ") + qVersion(); }

}  // namespace plat
