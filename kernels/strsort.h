// SPDX-License-Identifier: GPL-3.0-or-later
// String sort: heap sorts of packed length-prefixed strings.
#pragma once
#include <cstdint>

#include "kernels/numsort.h"

extern SortStruct global_strsortstruct;

// Spare bytes after each string array: an exchange of two strings of
// different lengths grows the used area for a moment by up to 75 bytes.
constexpr uint32_t kStrArraySlack = 100;

// One worker's share of a multi-threaded iteration, fixed before it is resumed.
struct array2 {
    uint32_t* data1;        // the worker's offset table
    unsigned char* data2;   // its string array
    uint32_t data3;         // strings in the array
    uint32_t data4;         // lowest index to sort (0)
    uint32_t data5;         // highest index to sort (nstrings - 1)
};

// Test entry: one try, run on the measurement thread; always 0.
uint32_t DoStringSort();
// Loads, then sorts every array once; the elapsed ticks, or 4294967295 when
// a worker could not be created.
uint32_t DoStringSortIteration(unsigned char* arraybase, uint16_t numarrays, uint32_t arraysize);
// Fills the string block (arrays of arraysize + 100 bytes) with identical
// arrays of random strings, writes the strings per array to *nstrings and
// returns the offset tables of all arrays, back to back (from the page
// allocator; the caller frees them).
uint32_t* LoadStringArray(unsigned char* strarray, uint16_t numarrays, uint32_t* nstrings,
                          uint32_t arraysize);
// Sorts strings bottom..top of one array ascending by str_is_less.
void StrHeapSort(uint32_t* optrarray, unsigned char* strarray, uint32_t numstrings,
                 uint32_t bottom, uint32_t top);
// Worker start routine: arg is the worker's array2.
uint32_t StrHeapSort2(void* arg);
void strsift(uint32_t* optrarray, unsigned char* strarray, uint32_t numstrings, uint32_t i,
             uint32_t j);
// Nonzero when string a orders before string b.
int str_is_less(uint32_t* optrarray, unsigned char* strarray, uint32_t numstrings, uint32_t a,
                uint32_t b);
// Makes room for string i to become l bytes long: slides the rest of the used
// area and fixes the later offsets, then stores the new length byte.
void stradjust(uint32_t* optrarray, unsigned char* strarray, uint32_t nstrings, uint32_t i,
               unsigned char l);
