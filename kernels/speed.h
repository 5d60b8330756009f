// SPDX-License-Identifier: GPL-3.0-or-later
// Modular speed: a loop of modular arithmetic.
#pragma once
#include <cstdint>

struct SSPstruct {
    uint32_t request_secs = 0;
    double iterspersec = 0.0;
};

extern SSPstruct global_sspstruct;

constexpr int prime = 71;
constexpr int prime2 = 5041;  // 71 * 71

// Test entry: one try, run on the measurement thread; always 0.
uint32_t DoSpeedTest();
// Ticks of `nloops` units, on workers in multi-threaded mode; 4294967295
// when a worker could not be made.
uint32_t DoSpeedTestIteration(uint32_t nloops);
// One unit of work: 9964242 recurrence steps. Always 0.
uint32_t Speed();

// Steps of u(n+1) = a*u(n) + b*u(n-1) mod `modulus` from (1, a) until the
// state (0, 1) comes back.
uint32_t speed_recurrence_steps(int a, int b, int modulus);
// Recurrence steps done by all Speed() calls so far (any thread).
uint64_t speed_steps_done();
