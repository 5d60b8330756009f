// The worker part of a timed iteration of the Fourier integration and
// transform tests: suspended workers whose creation is not checked, a
// bounded wait, and cooperative ending of those still running.
#pragma once
#include <cstdint>

#include "core/workers.h"

// Creates one suspended worker per table slot running proc(nullptr), then
// times: resume them in creation order, wait at most wait_ms for all, and
// returns the elapsed ticks. A unit whose worker could not be created runs
// on the calling thread inside the timed interval, so every counted unit is
// done. Afterwards every worker is ended and waited for (cooperatively: the
// units check plat::StopRequested()) and closed, so none outlives the
// iteration's data.
uint32_t run_bounded_workers(thread_tables& t, plat::ThreadProc proc, uint32_t wait_ms);
