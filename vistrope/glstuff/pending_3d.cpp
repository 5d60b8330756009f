// Until the 3-D test is built, stage 6 has nothing to render: the program
// shuts down the way it does when the OpenGL libraries cannot be loaded,
// writing no timings, so quobrix reports the video test as aborted.
#include <cstdio>

#include "vistrope/frame.h"
#include "vistrope/glstuff/gl3d.h"

uint32_t Do3D(void*) {
    std::fprintf(stderr, "vistrope: the 3-D test is not built yet\n");
    plat::SendMessage(hwndParent, plat::Msg::Destroy, 0, 0);
    return 0;
}

void resize(plat::Window*) {}
