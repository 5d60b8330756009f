// The video test link: starts vistrope, serves its pipe and receives `times`.
#pragma once

// Runs the video program and returns when its timings are in `times`;
// elapsed1 stays 0 when the test brought no record.
int StartProcess();
