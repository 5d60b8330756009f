// SPDX-License-Identifier: GPL-3.0-or-later
// Where the testing library (plat_testing) reaches into the layer: a few
// hook pointers and counters, read by the layer's own units. The programs
// never set them, so every pointer stays null and every count zero and the
// layer behaves as if they were not there. Only the layer's units and the
// testing library include this header.
#pragma once
#include <atomic>
#include <cstdint>
#include <string>

#include "plat/gl.h"
#include "plat/localtime.h"

namespace plat::seams {

// While set, ClockMs returns what this returns.
extern std::atomic<uint32_t (*)()> clockSource;
// While set, GetLocalTime reports what this fills in.
extern std::atomic<void (*)(LocalTime*)> localTimeSource;
// While set, DescribePixelFormat reports what this fills in for every format.
extern std::atomic<void (*)(PixelFormatDescriptor*)> pixelFormatSource;
// While set, a write of the settings value `name` fails as a full disk
// would when this says so.
extern std::atomic<bool (*)(const std::string& name)> settingsWriteFails;

// While at 0 or above, the printer font reports this external leading.
extern std::atomic<int> printerFontLeading;
// While set, told every page call of a printer context ("StartPage",
// "EndPage", "EndDoc", "AbortDoc").
extern std::atomic<void (*)(const char* call)> printerCallRecorder;

// How many of the next AllocatePages and CreateThread calls fail.
extern std::atomic<int> pageAllocationsToFail;
extern std::atomic<int> threadCreationsToFail;

// Takes one from `count` when it is above zero; whether it did (then the
// call at hand fails).
bool TakeFailure(std::atomic<int>& count);

}  // namespace plat::seams
