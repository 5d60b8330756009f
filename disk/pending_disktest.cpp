// Placeholder until the disk benchmark is built: it says so instead of
// writing numbers that were never measured.
#include "core/results_log.h"
#include "disk/disktest.h"

int DRIVECHOSEN[10] = {};

int DoDiskBench(int loops) {
    if (loops != 0) passtring("Disk test not built yet.");
    return 0;
}
