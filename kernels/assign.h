// SPDX-License-Identifier: GPL-3.0-or-later
// Assignment: the minimum-cost assignment of a cost table.
#pragma once
#include <cstdint>

struct AssignStruct {
    uint32_t request_secs = 0;
    uint32_t numarrays = 0;
    double iterspersec = 0.0;
    int adjust = 0;
};

extern AssignStruct global_assignstruct;

constexpr int ASSIGNROWS = 101;
constexpr int ASSIGNCOLS = 101;
constexpr uint32_t kAssignTableBytes = ASSIGNROWS * ASSIGNCOLS * 4;  // 40804

using assign_table = int32_t[ASSIGNCOLS];   // one row of costs
using assign_marks = int16_t[ASSIGNCOLS];   // one row of marks: 0 free, 1 assigned, 2 crossed

// Test entry: one try, run on the measurement thread; always 0.
uint32_t DoAssign();
// Ticks of solving the `numarrays` tables at `arraybase` (reloaded first);
// 4294967295 when a worker could not be made.
uint32_t DoAssignIteration(void* arraybase, uint32_t numarrays);
// Table 0 from the reset generator, copied into tables 1 .. numarrays - 1.
void LoadAssignArrayWithRand(void* arraybase, uint32_t numarrays);
void LoadAssign(assign_table* table);
void CopyToAssign(const assign_table* from, assign_table* to);

// Solves one table in place on the calling thread.
void Assignment(assign_table* table);
// The same solve as a worker's start routine (arg: the table).
uint32_t Assignment2(void* table);
// The solve itself, leaving the solution (cells marked 1) in `marks`;
// returns the number of covering steps it took.
int solve_assignment(assign_table* table, assign_marks* marks);

void calc_minimum_costs(assign_table* table);
int first_assignments(assign_table* table, assign_marks* assignedtableau);
void second_assignments(assign_table* table, assign_marks* assignedtableau);
