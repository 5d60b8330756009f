// The disk benchmark: the drive menu and the cached and uncached file passes.
#pragma once

extern int DRIVECHOSEN[10];  // 1: the drive of that menu slot is tested

// loops 0 builds the drive table and the "Test &Drives" submenu; otherwise
// measures every ticked drive with `loops` loops per phase.
int DoDiskBench(int loops);
