// Placeholder until the video link is built: no record, so the run ends the
// way a video test that brought none ends.
#include <cstdio>

#include "videolink/times.h"
#include "videolink/vidtest.h"

int StartProcess() {
    times = TIMES{};
    std::fprintf(stderr, "quobrix: the video test is not built yet\n");
    return 0;
}
