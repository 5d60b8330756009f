// SPDX-License-Identifier: GPL-3.0-or-later
// Clocks made to order: the testing library's side of the layer's clock and
// local-time hooks.
#include "plat/testing.h"
#include "reported_value.h"
#include "test_seams.h"

namespace plat {

void SetClockSource(uint32_t (*source)()) { seams::clockSource.store(source, std::memory_order_release); }

void SetLocalTimeOverride(const LocalTime* t) { ReportedValue<LocalTime, &seams::localTimeSource>::Set(t); }

}  // namespace plat
