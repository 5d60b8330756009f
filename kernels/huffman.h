// SPDX-License-Identifier: GPL-3.0-or-later
// Huffman compression and decompression of generated text.
#pragma once
#include <atomic>
#include <cstdint>

struct CompStruct {
    uint32_t request_secs = 0;
    double iterspersec = 0.0;
};

extern CompStruct global_compstruct;

// A Huffman code. Symbol s is leaf node s + 1; internal nodes follow from
// nch + 1 in the order they are made, the root (nodemax) last. The vectors
// are one-based, indices 1 to 1023.
struct huffcode {
    uint32_t* icod;   // code bits; bit 0 on the edge next to the leaf
    uint32_t* ncod;   // code length in bits, 0 for a symbol without a code
    uint32_t* left;
    uint32_t* right;
    uint32_t nch;     // alphabet size
    uint32_t nodemax; // the root
};

constexpr int kCompWords = 50;
extern const char* const wordcatarray[kCompWords];

// Test entry: one try, run on the measurement thread; always 0.
uint32_t DoComp();
// Ticks of `nloops` compression jobs (on workers in multi-threaded mode).
uint32_t DoCompIteration(uint32_t nloops);
// One job: build the code, encode and decode every word.
void StartCompJob();
// Jobs finished in the life of the process.
extern std::atomic<uint64_t> comp_jobs_done;

// What one job did, for the checks of the work: the code bits written for
// the words (fillers not counted), the symbols decoded, and a checksum of
// the decoded symbols in order.
struct comp_job_counts {
    uint32_t bits = 0;
    uint32_t symbols = 0;
    uint32_t checksum = 0;
};
void comp_job(comp_job_counts* counts);
// One word of a job: its symbols (characters less 32) encoded into *code,
// then the filler symbol ilong; then the bytes that hold the word decoded
// symbol by symbol into ness[1..]. Returns the number of symbols decoded;
// *nb gets the word's own bits and *nh the bytes that hold them.
uint32_t comp_word(const char* word, const huffcode* hcode, uint32_t ilong, unsigned char** code,
                   uint32_t* lcode, uint32_t* ness, uint32_t* nb, uint32_t* nh);

void hufmak(const uint32_t* nfreq, uint32_t nchin, uint32_t* ilong, uint32_t* nlong, huffcode* hcode);
void hufapp(uint32_t* index, const uint32_t* nprob, uint32_t n, uint32_t i);
void hufenc(uint32_t ich, unsigned char** codep, uint32_t* lcode, uint32_t* nb, const huffcode* hcode);
void hufdec(uint32_t* ich, const unsigned char* code, uint32_t lcode, uint32_t* nb, const huffcode* hcode);
