// SPDX-License-Identifier: GPL-3.0-or-later
#include "kernels/assign.h"

#include <cstring>

#include "common/failures.h"
#include "common/memory.h"
#include "common/random.h"
#include "common/run_state.h"
#include "common/settings.h"
#include "common/sink.h"
#include "common/timeconv.h"
#include "common/workers.h"
#include "kernels/timed_loop.h"

// Times how fast 101 by 101 cost tables are solved by reduction, zero marking and covering steps.
// DoAssign settles how many tables one pass holds, then repeats DoAssignIteration, which reloads
// every table before its clock starts because a solve changes the costs in place. For each table
// solve_assignment reduces once, then alternates first_assignments and second_assignments until
// every row has an assigned zero. The record global_assignstruct keeps the table count between
// calls.
AssignStruct global_assignstruct;

namespace {
// Tables lie back to back, so table 2 starts 81608 bytes in. The index is widened first because a
// 32-bit product would wrap from k = 105259 on.
assign_table* table_at(void* arraybase, uint32_t k) {
    return reinterpret_cast<assign_table*>(static_cast<unsigned char*>(arraybase) +
                                           static_cast<size_t>(k) * kAssignTableBytes);
}

void* take_table_block(uint32_t numarrays) {
    int err = 0;
    void* block = AllocateMemory(static_cast<size_t>(numarrays) * kAssignTableBytes, &err);
    if (err != 0 || block == nullptr) memory_exception_exit("Allocation Error!");
    return block;
}
}  // namespace

void LoadAssign(assign_table* table) {
    randnum(13);
    for (int i = 0; i < ASSIGNROWS; ++i)
        for (int j = 0; j < ASSIGNCOLS; ++j) table[i][j] = static_cast<int32_t>(abs_randwc(5000000));
}

void CopyToAssign(const assign_table* from, assign_table* to) {
    std::memcpy(to, from, kAssignTableBytes);
}

void LoadAssignArrayWithRand(void* arraybase, uint32_t numarrays) {
    LoadAssign(table_at(arraybase, 0));
    for (uint32_t k = 1; k < numarrays; ++k) CopyToAssign(table_at(arraybase, 0), table_at(arraybase, k));
}

// Leaves at least one zero in each row and column. Taking one amount off a whole row or column
// changes the total of every complete assignment equally, so the cheapest choice stays the same. A
// row starting 7, 4, 9 with least cost 4 becomes 3, 0, 5.
void calc_minimum_costs(assign_table* table) {
    for (int i = 0; i < ASSIGNROWS; ++i) {
        int32_t least = 2147483647;
        for (int j = 0; j < ASSIGNCOLS; ++j)
            if (table[i][j] < least) least = table[i][j];
        for (int j = 0; j < ASSIGNCOLS; ++j) table[i][j] -= least;
    }
    for (int j = 0; j < ASSIGNCOLS; ++j) {
        int32_t least = 2147483647;
        for (int i = 0; i < ASSIGNROWS; ++i)
            if (table[i][j] < least) least = table[i][j];
        // No cost is below 0 after the row pass, so a column holding a row's zero has a least
        // value of 0 and that zero survives.
        if (least != 0)
            for (int i = 0; i < ASSIGNROWS; ++i) table[i][j] -= least;
    }
}

// Assigns zeros so that no two share a row or column, and returns how many. Forced choices come
// first: the only free zero of a row or column is taken and the zeros it rules out are crossed,
// which may force others on the next pass.
int first_assignments(assign_table* table, assign_marks* assignedtableau) {
    std::memset(assignedtableau, 0, sizeof(assign_marks) * ASSIGNROWS);
    int total = 0;
    int made;
    do {
        made = 0;
        for (int i = 0; i < ASSIGNROWS; ++i) {
            int zeros = 0;
            int col = 0;
            for (int j = 0; j < ASSIGNCOLS; ++j)
                if (table[i][j] == 0 && assignedtableau[i][j] == 0) {
                    ++zeros;
                    col = j;
                }
            if (zeros != 1) continue;
            assignedtableau[i][col] = 1;
            ++made;
            // Only the column needs crossing, since the row's other zeros were already marked when
            // this one was its only free zero.
            for (int k = 0; k < ASSIGNROWS; ++k)
                if (k != i && table[k][col] == 0) assignedtableau[k][col] = 2;
        }
        for (int j = 0; j < ASSIGNCOLS; ++j) {
            int zeros = 0;
            int row = 0;
            for (int i = 0; i < ASSIGNROWS; ++i)
                if (table[i][j] == 0 && assignedtableau[i][j] == 0) {
                    ++zeros;
                    row = i;
                }
            if (zeros != 1) continue;
            assignedtableau[row][j] = 1;
            ++made;
            for (int k = 0; k < ASSIGNCOLS; ++k)
                if (k != j && table[row][k] == 0) assignedtableau[row][k] = 2;
        }
        total += made;
    } while (made != 0);
    if (total == ASSIGNROWS) return ASSIGNROWS;
    // Rows still without an assignment take their first free zero.
    for (int i = 0; i < ASSIGNROWS; ++i) {
        int col = -1;
        for (int j = 0; j < ASSIGNCOLS; ++j)
            if (table[i][j] == 0 && assignedtableau[i][j] == 0) {
                col = j;
                break;
            }
        // Such a row is either assigned already or has all its zeros crossed; the second kind
        // keeps total below 101.
        if (col < 0) continue;
        assignedtableau[i][col] = 1;
        ++total;
        for (int k = 0; k < ASSIGNCOLS; ++k)
            if (k != col && table[i][k] == 0) assignedtableau[i][k] = 2;
        for (int k = 0; k < ASSIGNROWS; ++k)
            if (k != i && table[k][col] == 0) assignedtableau[k][col] = 2;
    }
    return total;
}

// Shifts costs to open new zeros when some row has no assignment. From the unassigned rows it
// flags the columns of their zeros, then the rows assigned in those columns, until nothing is
// added. An assigned zero ends with its row and column both flagged or both not, so the shift
// leaves it at 0.
void second_assignments(assign_table* table, assign_marks* assignedtableau) {
    int16_t linesrow[ASSIGNROWS];
    int16_t linescol[ASSIGNCOLS];
    std::memset(linesrow, 0, sizeof linesrow);
    std::memset(linescol, 0, sizeof linescol);
    for (int i = 0; i < ASSIGNROWS; ++i) {
        bool assigned = false;
        for (int j = 0; j < ASSIGNCOLS; ++j)
            if (assignedtableau[i][j] == 1) assigned = true;
        if (!assigned) linesrow[i] = 1;
    }
    bool newrows;
    do {
        newrows = false;
        for (int i = 0; i < ASSIGNROWS; ++i) {
            if (linesrow[i] == 0) continue;
            for (int j = 0; j < ASSIGNCOLS; ++j)
                if (table[i][j] == 0) linescol[j] = 1;
        }
        for (int i = 0; i < ASSIGNROWS; ++i) {
            if (linesrow[i] != 0) continue;
            for (int j = 0; j < ASSIGNCOLS; ++j)
                if (linescol[j] != 0 && assignedtableau[i][j] == 1) {
                    linesrow[i] = 1;
                    newrows = true;
                    break;
                }
        }
    } while (newrows);
    // Every zero of a flagged row now lies in a flagged column, so the cells searched here are all
    // above 0.
    int32_t smallest = 2147483647;
    for (int i = 0; i < ASSIGNROWS; ++i) {
        if (linesrow[i] == 0) continue;
        for (int j = 0; j < ASSIGNCOLS; ++j)
            if (linescol[j] == 0 && table[i][j] < smallest) smallest = table[i][j];
    }
    for (int i = 0; i < ASSIGNROWS; ++i)
        for (int j = 0; j < ASSIGNCOLS; ++j) {
            // With a smallest value of 3, a cell of 8 drops to 5 in a flagged row and unflagged
            // column, rises to 11 in an unflagged row and flagged column, and otherwise stays.
            if (linesrow[i] != 0 && linescol[j] == 0)
                table[i][j] -= smallest;
            else if (linesrow[i] == 0 && linescol[j] != 0)
                table[i][j] += smallest;
        }
}

int solve_assignment(assign_table* table, assign_marks* marks) {
    calc_minimum_costs(table);
    int steps = 0;
    // The marks are cleared inside each call, so the caller need not prepare them, and on return
    // they hold the last, complete assignment.
    while (first_assignments(table, marks) != ASSIGNROWS) {
        second_assignments(table, marks);
        ++steps;
    }
    return steps;
}

void Assignment(assign_table* table) {
    // The marks are the solve's own scratch area, fresh for every solve.
    assign_marks assignedtableau[ASSIGNROWS];
    int steps = solve_assignment(table, assignedtableau);
    keep_result(steps);
    keep_buffer(assignedtableau);
}

uint32_t Assignment2(void* table) {
    Assignment(static_cast<assign_table*>(table));
    return 0;
}

uint32_t DoAssignIteration(void* arraybase, uint32_t numarrays) {
    thread_tables t = take_thread_tables(numarrays, "Allocation Error");
    LoadAssignArrayWithRand(arraybase, numarrays);
    uint32_t elapsed = 0;
    if (valueyesno == 1) {
        if (!create_suspended_workers(t, Assignment2, arraybase, kAssignTableBytes, true)) {
            free_thread_tables(t);
            return kFailedIteration;
        }
        elapsed = run_workers_timed(t, plat::kInfinite);
    } else {
        uint32_t start = clock_ticks();
        for (uint32_t k = 0; k < numarrays; ++k) Assignment(table_at(arraybase, k));
        elapsed = clock_ticks() - start;
    }
    keep_buffer(arraybase);
    free_thread_tables(t);
    return elapsed;
}

uint32_t DoAssign() {
    AssignStruct& rec = global_assignstruct;
    void* block = nullptr;
    int err = 0;
    if (rec.adjust == 0) {
        // Sizing adds one table at a time until a pass takes more than global_min_ticks. The block
        // that passes is kept for the timed loop.
        rec.numarrays = 1;
        for (;;) {
            block = take_table_block(rec.numarrays);
            if (DoAssignIteration(block, rec.numarrays) > global_min_ticks) break;
            FreeMemory(block, &err);
            ++rec.numarrays;
        }
    } else {
        block = take_table_block(rec.numarrays);
    }
    const timed_total total = loop_until_seconds(rec.request_secs, [&] {
        return timed_step{DoAssignIteration(block, rec.numarrays), 2.0 * rec.numarrays};
    });
    FreeMemory(block, &err);
    rec.iterspersec = rec.numarrays * total.units / TicksToFracSecs(total.ticks);
    // The table count is now settled, so the next call reuses it and skips the sizing.
    if (rec.adjust == 0) rec.adjust = 1;
    return 0;
}
