#include "videolink/times.h"

namespace video_record {
TIMES times = {};
}
