// SPDX-License-Identifier: GPL-3.0-or-later
// Bitfield test: calibrated count of random bit runs, set / clear / flip in
// turn, one bit per step; in multi-threaded mode one worker per run.
#include "kernels/bitops.h"

#include <atomic>

#include "common/failures.h"
#include "common/memory.h"
#include "common/random.h"
#include "common/run_state.h"
#include "common/settings.h"
#include "common/timeconv.h"
#include "common/workers.h"
#include "kernels/timed_loop.h"
#include "plat/msgbox.h"
#include "plat/thread.h"

// Measures how many bits per second can be set, cleared and flipped in a shared bitmap. DoBitops
// takes the bitmap, settles the number of runs and repeats DoBitfieldIteration, which draws new
// runs before the clock starts and reports how many bits they cover. The runs are then done in
// order by run_bitops or spread over threads by run_bitop_workers; both choose the operation from
// the run's index modulo 3, so the two must stay in step. The run count is kept in
// global_bitopstruct for later calls.
BitOpStruct global_bitopstruct;

// Bit 70, for example, is bit 6 of word 2. A count of 0 changes nothing. The caller must keep the
// run inside the bitmap, as no bound is checked here.
void ToggleBitRun(uint32_t* bitmap, uint32_t bit_addr, uint32_t nbits, uint32_t val) {
    for (uint32_t bit = bit_addr; bit < bit_addr + nbits; ++bit) {
        uint32_t mask = 1u << (bit % 32);
        if (val != 0)
            bitmap[bit / 32] |= mask;
        else
            bitmap[bit / 32] &= ~mask;
    }
}

void FlipBitRun(uint32_t* bitmap, uint32_t bit_addr, uint32_t nbits) {
    for (uint32_t bit = bit_addr; bit < bit_addr + nbits; ++bit) bitmap[bit / 32] ^= 1u << (bit % 32);
}

// Relaxed order is enough because only the change to each single word must be indivisible. Where a
// set and a clear run overlap, the final bits depend on which worker gets there last.
uint32_t ToggleBitRun2(void* params) {
    const array4* p = static_cast<const array4*>(params);
    for (uint32_t bit = p->data2; bit < p->data2 + p->data3; ++bit) {
        std::atomic_ref<uint32_t> word(p->data1[bit / 32]);
        uint32_t mask = 1u << (bit % 32);
        if (p->data4 != 0)
            word.fetch_or(mask, std::memory_order_relaxed);
        else
            word.fetch_and(~mask, std::memory_order_relaxed);
    }
    return 0;
}

uint32_t FlipBitRun2(void* params) {
    const array3* p = static_cast<const array3*>(params);
    for (uint32_t bit = p->data2; bit < p->data2 + p->data3; ++bit) {
        std::atomic_ref<uint32_t> word(p->data1[bit / 32]);
        word.fetch_xor(1u << (bit % 32), std::memory_order_relaxed);
    }
    return 0;
}

void run_bitops(uint32_t* bitmap, const uint32_t* ops, uint32_t n) {
    for (uint32_t i = 0; i < n; ++i) {
        switch (i % 3) {
            case 0: ToggleBitRun(bitmap, ops[2 * i], ops[2 * i + 1], 1); break;
            case 1: ToggleBitRun(bitmap, ops[2 * i], ops[2 * i + 1], 0); break;
            default: FlipBitRun(bitmap, ops[2 * i], ops[2 * i + 1]); break;
        }
    }
}

namespace {

// Per-iteration storage from the page allocator: thread tables and one
// parameter block per operation. All or nothing.
struct bitop_tables {
    // Each array has one entry per operation. Both toggles and flips are indexed by the
    // operation's own number, so each has gaps where the other kind is used.
    plat::Thread** handles;
    uint32_t* ids;
    array4* toggles;
    array3* flips;
};

// The first failure stops the later requests and leaves their pointers null. What was already
// taken stays in the struct, so the caller must pass it to free_bitop_tables on failure too.
bool take_bitop_tables(uint32_t n, bitop_tables* t) {
    int err = 0;
    *t = bitop_tables{nullptr, nullptr, nullptr, nullptr};
    t->handles = static_cast<plat::Thread**>(AllocateMemory(sizeof(plat::Thread*) * n, &err));
    if (err == 0) t->ids = static_cast<uint32_t*>(AllocateMemory(sizeof(uint32_t) * n, &err));
    if (err == 0) t->toggles = static_cast<array4*>(AllocateMemory(sizeof(array4) * n, &err));
    if (err == 0) t->flips = static_cast<array3*>(AllocateMemory(sizeof(array3) * n, &err));
    return err == 0;
}

void free_bitop_tables(bitop_tables* t) {
    int err = 0;
    if (t->flips != nullptr) FreeMemory(t->flips, &err);
    if (t->toggles != nullptr) FreeMemory(t->toggles, &err);
    if (t->ids != nullptr) FreeMemory(t->ids, &err);
    if (t->handles != nullptr) FreeMemory(t->handles, &err);
}

// Workers are created running, inside the timed interval. A worker that
// cannot be created has its run done here instead, so every counted bit is
// operated on.
uint32_t run_bitop_workers(uint32_t* bitmap, const uint32_t* ops, uint32_t n, bitop_tables* t) {
    // Parameters are filled in before the clock starts. They must stay in place until the workers
    // end, which is why the caller frees the tables only after this function returns.
    for (uint32_t i = 0; i < n; ++i) {
        uint32_t first = ops[2 * i], count = ops[2 * i + 1];
        if (i % 3 == 2)
            t->flips[i] = array3{bitmap, first, count};
        else
            t->toggles[i] = array4{bitmap, first, count, i % 3 == 0 ? 1u : 0u};
    }
    uint32_t made = 0;
    uint32_t start = clock_ticks();
    for (uint32_t i = 0; i < n; ++i) {
        plat::Thread* th = i % 3 == 2 ? plat::CreateThread(FlipBitRun2, &t->flips[i], false)
                                      : plat::CreateThread(ToggleBitRun2, &t->toggles[i], false);
        if (th == nullptr) {
            if (i % 3 == 2)
                FlipBitRun2(&t->flips[i]);
            else
                ToggleBitRun2(&t->toggles[i]);
            continue;
        }
        plat::SetThreadPriority(th, plat::Priority::BelowNormal);
        // Handles are packed without gaps, because the wait below takes the first `made` entries.
        // If run 4 gets no thread, the handle of run 5 goes into slot 4.
        t->ids[made] = i;
        t->handles[made++] = th;
    }
    if (made > 0) plat::WaitForAllThreads(t->handles, made, plat::kInfinite);
    // The clock is read before the handles are closed, so that cleanup is not counted, while
    // creating the workers is.
    uint32_t elapsed = clock_ticks() - start;
    for (uint32_t k = 0; k < made; ++k) {
        plat::TerminateThread(t->handles[k], 0);
        plat::CloseThread(t->handles[k]);
    }
    return elapsed;
}

}  // namespace

uint32_t DoBitfieldIteration(uint32_t* bitarraybase, uint32_t* bitoparraybase,
                             uint32_t bitoparraysize, uint32_t* nbitops) {
    // A failed iteration did no work: its count must not carry an older one.
    *nbitops = 0;
    bitop_tables t;
    // The tables are taken in single-threaded mode as well, so running out of memory fails the
    // iteration in either mode.
    if (!take_bitop_tables(bitoparraysize, &t)) {
        free_bitop_tables(&t);
        failure_box("Out of Memory", "", plat::Icon::Stop);
        return kFailedIteration;
    }
    release_heap_memory();
    for (uint32_t i = 0; i < bitoparraysize; ++i) {
        uint32_t first = abs_randwc(static_cast<int32_t>(kBitopSpan));
        // The bound shrinks with the start so that a run ends within the span: a start of 262000
        // leaves a bound of 140.
        uint32_t count = abs_randwc(static_cast<int32_t>(kBitopSpan - first));
        bitoparraybase[2 * i] = first;
        bitoparraybase[2 * i + 1] = count;
        *nbitops += count;
    }
    uint32_t elapsed;
    if (valueyesno == 0) {
        uint32_t start = clock_ticks();
        run_bitops(bitarraybase, bitoparraybase, bitoparraysize);
        elapsed = clock_ticks() - start;
    } else {
        elapsed = run_bitop_workers(bitarraybase, bitoparraybase, bitoparraysize, &t);
    }
    free_bitop_tables(&t);
    return elapsed;
}

namespace {

// On failure the block in also_release, if given, is freed before the error exit; DoBitops passes
// its bitmap here when it asks for an operation array.
uint32_t* take_bitop_block(size_t nbytes, uint32_t* also_release) {
    int err = 0;
    void* block = AllocateMemory(nbytes, &err);
    if (err != 0) {
        if (also_release != nullptr) FreeMemory(also_release, &err);
        memory_exception_exit("Allocation Error!");
    }
    return static_cast<uint32_t*>(block);
}

}  // namespace

uint32_t DoBitops() {
    BitOpStruct* s = &global_bitopstruct;
    // The runs reach the first 8192 words whatever the record says: a smaller
    // bitmap would be written past its end.
    size_t words = s->bitfieldarraysize < kBitopSpan / 32 + 1 ? kBitopSpan / 32 + 1 : s->bitfieldarraysize;
    uint32_t* bitmap = take_bitop_block(words * 4, nullptr);
    uint32_t* oparray = nullptr;
    uint32_t nbitops = 0;
    if (s->adjust == 0) {
        // Sizing tries 30, 130, 230 and so on until an iteration takes more than global_min_ticks.
        // The bitmap is kept throughout.
        s->bitoparraysize = 30;
        for (;;) {
            // Each operation takes 8 bytes: two 32-bit numbers, the first bit and the bit count.
            oparray = take_bitop_block(size_t{s->bitoparraysize} * 8, bitmap);
            uint32_t ticks = DoBitfieldIteration(bitmap, oparray, s->bitoparraysize, &nbitops);
            // A failed iteration cannot size the work: stop growing.
            if (ticks > global_min_ticks) break;
            int err = 0;
            FreeMemory(oparray, &err);
            s->bitoparraysize += 100;
        }
    } else {
        oparray = take_bitop_block(size_t{s->bitoparraysize} * 8, bitmap);
    }
    const timed_total total = loop_until_seconds(s->request_secs, [&] {
        const uint32_t ticks = DoBitfieldIteration(bitmap, oparray, s->bitoparraysize, &nbitops);
        // The count differs from pass to pass because the runs are drawn anew, so it is read after
        // each iteration; a failed one adds 0 bits.
        return timed_step{ticks, static_cast<double>(nbitops)};
    });
    int err = 0;
    FreeMemory(bitmap, &err);
    FreeMemory(oparray, &err);
    s->bitopspersec = total.units / TicksToFracSecs(total.ticks);
    if (s->adjust == 0) s->adjust = 1;
    return 0;
}
