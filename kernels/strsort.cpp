// SPDX-License-Identifier: GPL-3.0-or-later
// String sort: how many arrays of packed length-prefixed strings the machine
// heap-sorts per second. The sort moves the string bytes themselves, sliding
// the rest of the array whenever a string changes length.
#include "kernels/strsort.h"

#include <cstddef>
#include <cstring>

#include "common/failures.h"
#include "common/memory.h"
#include "common/random.h"
#include "common/run_state.h"
#include "common/settings.h"
#include "common/sink.h"
#include "common/timeconv.h"
#include "common/workers.h"
#include "kernels/sort_sizing.h"
#include "kernels/timed_loop.h"

SortStruct global_strsortstruct;

namespace {

const char kAllocText[] = "Allocation Error!";

// Scratch for one string in flight: a length byte and up to 76 data bytes.
constexpr size_t kScratchBytes = 80;

// The record's count is 16 bits wide: calibration cannot count past this.
constexpr uint16_t kMaxStrArrays = 65535;

unsigned char* take_string_block(uint32_t arraysize, uint16_t numarrays) {
    int err = 0;
    void* block = AllocateMemory(static_cast<size_t>(arraysize + kStrArraySlack) * numarrays, &err);
    if (err != 0) memory_exception_exit(kAllocText);
    return static_cast<unsigned char*>(block);
}

void release_block(void* block) {
    int err = 0;
    FreeMemory(block, &err);
}

// Swaps the contents of strings a and b: a goes to the scratch buffer, b is
// copied over a (resized to b's length), the buffer over b (resized back).
void strexchange(uint32_t* optrarray, unsigned char* strarray, uint32_t numstrings, uint32_t a,
                 uint32_t b, unsigned char* scratch) {
    std::memmove(scratch, strarray + optrarray[a], strarray[optrarray[a]] + 1u);
    stradjust(optrarray, strarray, numstrings, a, strarray[optrarray[b]]);
    std::memmove(strarray + optrarray[a], strarray + optrarray[b], strarray[optrarray[b]] + 1u);
    stradjust(optrarray, strarray, numstrings, b, scratch[0]);
    std::memmove(strarray + optrarray[b], scratch, scratch[0] + 1u);
}

}  // namespace

uint32_t DoStringSort() {
    SortStruct* s = &global_strsortstruct;
    unsigned char* block = size_sort_arrays(
        s, kMaxStrArrays, [s](uint16_t n) { return take_string_block(s->arraysize, n); },
        [s](unsigned char* b, uint16_t n) { return DoStringSortIteration(b, n, s->arraysize); });

    const timed_total total = loop_until_seconds(s->request_secs, [&] {
        return timed_step{DoStringSortIteration(block, s->numarrays, s->arraysize), static_cast<double>(s->numarrays)};
    });

    // The first string of every sorted array (length byte and first data
    // byte): proof the sorts ran.
    for (uint32_t i = 0; i < s->numarrays; ++i) {
        const unsigned char* a = block + static_cast<size_t>(i) * (s->arraysize + kStrArraySlack);
        sink_add(a[0] + (static_cast<uint64_t>(a[1]) << 8));
    }
    release_block(block);

    s->sortspersec = total.units / TicksToFracSecs(total.ticks);
    if (s->adjust == 0) s->adjust = 1;
    return 0;
}

uint32_t DoStringSortIteration(unsigned char* arraybase, uint16_t numarrays, uint32_t arraysize) {
    thread_tables tables = take_thread_tables(numarrays, kAllocText);
    const bool threaded = valueyesno == 1;
    array2* params = nullptr;
    if (threaded) {
        int err = 0;
        params = static_cast<array2*>(AllocateMemory(sizeof(array2) * numarrays, &err));
        if (err != 0) {
            free_thread_tables(tables);
            memory_exception_exit(kAllocText);
        }
    }

    uint32_t nstrings = 0;
    uint32_t* optrarray = LoadStringArray(arraybase, numarrays, &nstrings, arraysize);
    release_heap_memory();

    const size_t stride = arraysize + kStrArraySlack;
    uint32_t elapsed = 0;
    if (threaded) {
        for (uint32_t i = 0; i < numarrays; ++i)
            params[i] = array2{optrarray + static_cast<size_t>(i) * nstrings, arraybase + i * stride,
                               nstrings, 0, nstrings - 1};
        if (create_suspended_workers(tables, StrHeapSort2, params, sizeof(array2), true))
            elapsed = run_workers_timed(tables, plat::kInfinite);
        else
            elapsed = kFailedIteration;
        release_block(params);
    } else {
        uint32_t start = clock_ticks();
        for (uint32_t i = 0; i < numarrays; ++i)
            StrHeapSort(optrarray + static_cast<size_t>(i) * nstrings, arraybase + i * stride, nstrings,
                        0, nstrings - 1);
        elapsed = clock_ticks() - start;
    }
    keep_buffer(arraybase);

    release_block(optrarray);
    free_thread_tables(tables);
    return elapsed;
}

uint32_t* LoadStringArray(unsigned char* strarray, uint16_t numarrays, uint32_t* nstrings,
                          uint32_t arraysize) {
    randnum(13);
    *nstrings = 0;
    uint32_t offset = 0;
    bool full = false;
    while (!full) {
        unsigned char len = static_cast<unsigned char>(abs_randwc(76) + 1);
        if (len + offset + 1 >= arraysize) {
            // The last string fills the array exactly; it may be empty.
            len = static_cast<unsigned char>(arraysize - offset - 1);
            full = true;
        }
        strarray[offset++] = len;
        for (unsigned b = 0; b < len; ++b) strarray[offset++] = static_cast<unsigned char>(abs_randwc(254));
        ++*nstrings;
    }
    const size_t stride = arraysize + kStrArraySlack;
    for (uint32_t i = 1; i < numarrays; ++i) std::memcpy(strarray + i * stride, strarray, arraysize);

    const uint32_t n = *nstrings;
    int err = 0;
    auto* optrarray = static_cast<uint32_t*>(AllocateMemory(sizeof(uint32_t) * n * numarrays, &err));
    if (err != 0) {
        release_block(strarray);
        memory_exception_exit(kAllocText);
    }
    optrarray[0] = 0;
    for (uint32_t j = 1; j < n; ++j) optrarray[j] = optrarray[j - 1] + strarray[optrarray[j - 1]] + 1;
    for (uint32_t i = 1; i < numarrays; ++i)
        std::memcpy(optrarray + static_cast<size_t>(i) * n, optrarray, sizeof(uint32_t) * n);
    return optrarray;
}

void StrHeapSort(uint32_t* optrarray, unsigned char* strarray, uint32_t numstrings,
                 [[maybe_unused]] uint32_t bottom, uint32_t top) {
    unsigned char scratch[kScratchBytes];
    for (uint32_t i = top / 2; i > 0; --i) strsift(optrarray, strarray, numstrings, i, top);
    for (uint32_t i = top; i > 0; --i) {
        strsift(optrarray, strarray, numstrings, 0, i);
        strexchange(optrarray, strarray, numstrings, 0, i, scratch);
    }
}

uint32_t StrHeapSort2(void* arg) {
    const array2* p = static_cast<const array2*>(arg);
    StrHeapSort(p->data1, p->data2, p->data3, p->data4, p->data5);
    return 0;
}

void strsift(uint32_t* optrarray, unsigned char* strarray, uint32_t numstrings, uint32_t i,
             uint32_t j) {
    unsigned char scratch[kScratchBytes];
    while (2 * i <= j) {
        uint32_t k = 2 * i;
        if (k < j && str_is_less(optrarray, strarray, numstrings, k, k + 1)) ++k;
        if (!str_is_less(optrarray, strarray, numstrings, i, k)) break;
        strexchange(optrarray, strarray, numstrings, k, i, scratch);
        i = k;
    }
}

int str_is_less(uint32_t* optrarray, unsigned char* strarray, [[maybe_unused]] uint32_t numstrings,
                uint32_t a, uint32_t b) {
    const unsigned char* sa = strarray + optrarray[a];
    const unsigned char* sb = strarray + optrarray[b];
    const unsigned n = sa[0] < sb[0] ? sa[0] : sb[0];
    // strncmp from the length bytes on: unsigned bytes, ending at the first
    // difference or at a zero byte both strings share.
    for (unsigned p = 0; p < n; ++p) {
        if (sa[p] != sb[p]) return sa[p] < sb[p] ? 1 : 0;
        if (sa[p] == 0) break;
    }
    return sa[0] > sb[0] ? 1 : 0;
}

void stradjust(uint32_t* optrarray, unsigned char* strarray, uint32_t nstrings, uint32_t i,
               unsigned char l) {
    const int direction = static_cast<int>(l) - static_cast<int>(strarray[optrarray[i]]);
    const auto amount = static_cast<unsigned char>(direction < 0 ? -direction : direction);
    const uint32_t last = nstrings - 1;
    if (i == last) {
        strarray[optrarray[i]] = l;
        return;
    }
    // Everything from string i + 1 to the end of the used area slides to
    // just after string i's new length; source and target overlap.
    const uint32_t nbytes = optrarray[last] + strarray[optrarray[last]] + 1 - optrarray[i + 1];
    std::memmove(strarray + optrarray[i] + l + 1, strarray + optrarray[i + 1], nbytes);
    for (uint32_t j = i + 1; j < nstrings; ++j) {
        if (direction >= 0)
            optrarray[j] += amount;
        else
            optrarray[j] -= amount;
    }
    strarray[optrarray[i]] = l;
}
