#include "core/reference.h"

const double bindex[11] = {44.695, 2.275, 5411828.0, 757.0, 4.0, 23.01, 1.1498, 0.0347, 150000.03, 0.677, 1631.1};
const double bindex1[11] = {70.533, 2.275, 5022228.0, 1379.0, 3.1, 24.4115, 1.184, 0.0347, 116000.03, 0.88, 718.055};
const int32_t bindex2[6] = {9153, 12829, 17716, 24125, 23083, 36242};
const int32_t bindex3[6] = {9153, 12829, 17716, 24125, 23083, 36242};
const int32_t pixels1[6] = {1250, 200, 420, 2000, 200, 170};
const int32_t pixels2[6] = {1700, 200, 850, 2000, 200, 170};
const float totalscore = 100.0f;

float globalindex = 0, intindex = 0, fpindex = 0, tempindex2 = 0;
int32_t videoglobal = 0;
