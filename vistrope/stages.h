// SPDX-License-Identifier: GPL-3.0-or-later
// The sequencer's table: every test's threads, and what entering each stage
// does. GlobalWindowSize holds the number of the stage in hand; a size
// notification of the main window enters it (Main_OnSize reads the rows,
// Main_OnCreate makes the threads of every group).
#pragma once
#include "plat/thread.h"
#include "plat/window.h"

// A test's threads: made suspended, in table order, when the main window is
// created; thread i is given &args[i] (no argument when args is null).
struct TestThreads {
    plat::Thread** handles;
    int count;
    plat::ThreadProc proc;
    int* args;
    plat::Priority priority;
    bool reportFailure;  // a failure to make one shows the error box
};

// The groups, in the order they are made.
extern TestThreads* const kTestThreads[];
extern const int kTestThreadGroups;

// What entering a stage does, in this order: end the threads of the test
// before, lay out the windows, set the caption, settle, trim the heap,
// release the stage's threads. Every part may be absent.
struct Stage {
    int number;                                        // the value of GlobalWindowSize
    TestThreads* ends;                                 // the last test's threads, ended
    void (*layout)(plat::Window* main, int cx, int cy);  // the windows placed for the test
    const char* caption;                               // the main window's title from here on
    void (*settle)(plat::Window* main);                // after the caption
    bool trimHeap;
    TestThreads* starts;                               // released: the threads that run now
};

extern const Stage kStages[];
extern const int kStageCount;
// The row of stage `number`; nullptr for a number outside the table.
const Stage* find_stage(int number);
