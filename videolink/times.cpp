#include "videolink/times.h"

TIMES times = {};
