// SPDX-License-Identifier: GPL-3.0-or-later
#include "kernels/huffman.h"

#include <atomic>
#include <cstring>

#include "common/memory.h"
#include "common/settings.h"
#include "common/sink.h"
#include "common/timeconv.h"
#include "common/workers.h"
#include "kernels/huffman_vectors.h"
#include "kernels/timed_loop.h"
#include "kernels/unit_iteration.h"

// Measures Huffman coding throughput on a fixed list of words. Each job builds one code with
// hufmak, then comp_word encodes every word with hufenc and decodes the bits with hufdec, while
// comp_job gathers counts and a checksum. Symbols are zero-based outside the tree and one-based
// inside it, and the code bytes also start at index 1. A job allocates its own buffers, so
// concurrent workers share only the counter of finished jobs.
CompStruct global_compstruct;

const char* const wordcatarray[kCompWords] = {
    "wordone",        "wordtwo",         "wordthree",       "wordfour",        "wordfive",
    "wordsix",        "wordseven",       "wordeight",       "wordnine",        "wordten",
    "wordeleven",     "wordtwelve",      "wordthirteen",    "wordfourteen",    "wordfifteen",
    "wordsixteen",    "wordseventeen",   "wordeighteen",    "wordnineteen",    "wordtwenty",
    "wordtwentyone",  "wordtentytwo",    "wordtwentythree", "wordtwentyfour",  "wordtwentyfive",
    "wordtwentysix",  "wordtwentyseven", "wordtwentyeight", "wordtwentynine",  "wordthirty",
    "wordfifty",      "wordfityone",     "wordfiftytwo",    "wordfiftythree",  "wordfiftyfour",
    "werefiftyfive",  "wordfiftysix",    "wordfiftyseven",  "wordfiftyeight",  "wordfiftynine",
    "wordsixty",      "wordsixtyone",    "wordsixtytwo",    "wordsixtythree",  "wordsixtyfour",
    "wordsixtyfive",  "wordsixtysix",    "wordsixtyseven",  "wordsixtyeight",  "wordseventy",
};

namespace {
constexpr long kNodes = 1023;
constexpr uint32_t kCodeBytes = 256;

// Mask of bit i: 32 masks for code building and encoding, the first 8 for
// the bit positions of a byte when decoding.
constexpr uint32_t setbit(uint32_t i) { return 1u << i; }

uint32_t comp_worker(void*) {
    StartCompJob();
    return 0;
}
}  // namespace

// Sifts the entry at i down a one-based heap of n node numbers, with the smallest nprob on top.
// Both subtrees of i must already be heaps.
void hufapp(uint32_t* index, const uint32_t* nprob, uint32_t n, uint32_t i) {
    uint32_t k = index[i];
    while (i <= n / 2) {
        uint32_t j = 2 * i;
        // The test j < n keeps the right child from being read when only a left one exists.
        if (j < n && nprob[index[j]] > nprob[index[j + 1]]) ++j;
        if (nprob[index[j]] >= nprob[k]) break;
        index[i] = index[j];
        i = j;
    }
    index[i] = k;
}

// Repeatedly joins the two rarest nodes, then reads each symbol's code by climbing from its leaf
// to the root. Leaves are 1 to nchin and joined nodes follow, so the arrays of hcode must reach
// index 2 * nchin - 1, which is 191 for 96 symbols.
void hufmak(const uint32_t* nfreq, uint32_t nchin, uint32_t* ilong, uint32_t* nlong, huffcode* hcode) {
    hcode->nch = nchin;
    long top = 2 * static_cast<long>(nchin) - 1;
    uint32_t* index = lvector(1, top);
    // Parent links: a right child points at its parent negated.
    int32_t* up = reinterpret_cast<int32_t*>(lvector(1, top));
    uint32_t* nprob = lvector(1, top);

    uint32_t nused = 0;
    for (uint32_t j = 1; j <= nchin; ++j) {
        nprob[j] = nfreq[j];
        hcode->ncod[j] = hcode->icod[j] = 0;
        // Symbols with a zero count stay out of the heap and keep a code length of 0.
        if (nfreq[j] != 0) index[++nused] = j;
    }
    for (uint32_t j = nused; j >= 1; --j) hufapp(index, nprob, nused, j);

    uint32_t k = nchin;
    while (nused > 1) {
        // The rarest node leaves and the last heap entry takes its place; after sifting, index[1]
        // is the second rarest. The joined node then replaces that one, so each pass shrinks the
        // heap by one.
        uint32_t node = index[1];
        index[1] = index[nused--];
        hufapp(index, nprob, nused, 1);
        ++k;
        nprob[k] = nprob[index[1]] + nprob[node];
        hcode->left[k] = node;
        hcode->right[k] = index[1];
        up[index[1]] = -static_cast<int32_t>(k);
        index[1] = k;
        up[node] = static_cast<int32_t>(k);
        hufapp(index, nprob, nused, 1);
    }
    // The last joined node is the root, where decoding starts. Nine used symbols out of 96 need
    // eight joins, giving root 104.
    hcode->nodemax = k;
    up[k] = 0;

    for (uint32_t j = 1; j <= nchin; ++j) {
        if (nprob[j] == 0) continue;
        uint32_t n = 0;
        uint32_t ibit = 0;
        int32_t node = up[j];
        while (node != 0) {
            if (node < 0) {
                // Bit 0 records the branch nearest the leaf, so hufenc must send the highest bit
                // first to follow the path from the root. A code has to fit in 32 bits.
                n |= setbit(ibit);
                node = -node;
            }
            node = up[node];
            ++ibit;
        }
        hcode->icod[j] = n;
        hcode->ncod[j] = ibit;
    }
    *nlong = 0;
    // Of several longest codes the first is kept, and ilong receives its zero-based symbol.
    for (uint32_t j = 1; j <= nchin; ++j)
        if (hcode->ncod[j] > *nlong) {
            *nlong = hcode->ncod[j];
            *ilong = j - 1;
        }
    free_lvector(nprob, 1, top);
    free_lvector(reinterpret_cast<uint32_t*>(up), 1, top);
    free_lvector(index, 1, top);
}

// Appends the code of symbol ich at bit position nb and advances nb. A symbol with code length 0
// adds nothing.
void hufenc(uint32_t ich, unsigned char** codep, uint32_t* lcode, uint32_t* nb, const huffcode* hcode) {
    uint32_t k = ich + 1;
    // The test for 0 catches ich + 1 wrapping around.
    if (k > hcode->nch || k < 1) return;
    unsigned char* code = *codep;
    for (int n = static_cast<int>(hcode->ncod[k]) - 1; n >= 0; --n) {
        // Bits 0 to 7 go into code[1], bit 8 starts code[2].
        uint32_t nc = *nb / 8 + 1;
        // A full buffer takes no more bits (the words here need 8 bytes of 256).
        if (nc > *lcode) return;
        uint32_t l = *nb % 8;
        // Each byte is cleared at its first bit, so the buffer needs no clearing between words.
        if (l == 0) code[nc] = 0;
        if ((hcode->icod[k] & setbit(static_cast<uint32_t>(n))) != 0)
            code[nc] = static_cast<unsigned char>(code[nc] | setbit(l));
        ++*nb;
    }
}

void hufdec(uint32_t* ich, const unsigned char* code, uint32_t lcode, uint32_t* nb, const huffcode* hcode) {
    uint32_t node = hcode->nodemax;
    for (;;) {
        uint32_t nc = *nb / 8 + 1;
        // Running out of bytes returns nch, one past the last valid symbol, which comp_word takes
        // as the end.
        if (nc > lcode) {
            *ich = hcode->nch;
            return;
        }
        bool one = (code[nc] & setbit(*nb % 8)) != 0;
        ++*nb;
        node = one ? hcode->right[node] : hcode->left[node];
        // Numbers up to nch are leaves; higher ones are joined nodes and the walk goes on.
        if (node <= hcode->nch) {
            *ich = node - 1;
            return;
        }
    }
}

uint32_t comp_word(const char* word, const huffcode* hcode, uint32_t ilong, unsigned char** code,
                   uint32_t* lcode, uint32_t* ness, uint32_t* nb, uint32_t* nh) {
    unsigned char mess[256];
    size_t n = std::strlen(word);
    if (n > sizeof mess) n = sizeof mess;
    std::memcpy(mess, word, n);
    // Shifts printable characters to start at 0: 'w', 119, becomes symbol 87.
    for (size_t i = 0; i < n; ++i) mess[i] = static_cast<unsigned char>(mess[i] - 32);

    *nb = 0;
    for (size_t i = 0; i < n; ++i) hufenc(mess[i], code, lcode, nb, hcode);
    *nh = *nb / 8 + 1;
    // A copy of the count, so that nb still reports the word's own bits after the padding. If nb
    // is a multiple of 8, the padding call is also what clears byte nh before it is decoded.
    uint32_t filled = *nb;
    hufenc(ilong, code, lcode, &filled, hcode);  // fills up the last byte

    uint32_t at = 0;
    uint32_t decoded = 0;
    // The limit keeps the index into ness at 256 or below, the last element comp_job provides.
    for (int t = 0; t < 256; ++t) {
        uint32_t sym = 0;
        hufdec(&sym, *code, *nh, &at, hcode);
        if (sym == hcode->nch) break;
        ness[++decoded] = sym;
    }
    return decoded;
}

void comp_job(comp_job_counts* counts) {
    uint32_t lcode = kCodeBytes;
    unsigned char* code = cvector(0, kCodeBytes);
    huffcode hcode;
    hcode.icod = lvector(1, kNodes);
    hcode.ncod = lvector(1, kNodes);
    hcode.left = lvector(1, kNodes);
    hcode.right = lvector(1, kNodes);
    for (long j = 1; j <= kNodes; ++j) hcode.icod[j] = hcode.ncod[j] = 0;

    uint32_t nfreq[257];
    for (int j = 1; j <= 256; ++j) nfreq[j] = 0;
    // hufmak reads only the first 96 counts, so the symbols in use are 10, 20 and so on up to 90,
    // one-based. Among lower-case letters these are e, o and y. Nine equal counts give seven codes
    // of 3 bits and two of 4.
    for (int j = 10; j <= 250; j += 10) nfreq[j] = 1;
    uint32_t ilong = 0;
    uint32_t nlong = 0;
    hcode.nch = 96;
    hufmak(nfreq, 96, &ilong, &nlong, &hcode);

    uint32_t ness[257];
    comp_job_counts c;
    for (const char* word : wordcatarray) {
        uint32_t nb = 0, nh = 0;
        uint32_t decoded = comp_word(word, &hcode, ilong, &code, &lcode, ness, &nb, &nh);
        c.bits += nb;
        // Multiplying by 31 at each step makes the checksum depend on the order of the symbols as
        // well as their values.
        for (uint32_t i = 1; i <= decoded; ++i) c.checksum = c.checksum * 31 + ness[i];
        c.symbols += decoded;
    }
    keep_buffer(ness);

    free_cvector(code, 0, kCodeBytes);
    free_lvector(hcode.right, 1, kNodes);
    free_lvector(hcode.left, 1, kNodes);
    free_lvector(hcode.ncod, 1, kNodes);
    free_lvector(hcode.icod, 1, kNodes);
    *counts = c;
}

std::atomic<uint64_t> comp_jobs_done{0};

void StartCompJob() {
    comp_job_counts c;
    comp_job(&c);
    keep_result(c);
    // Relaxed order is enough, as the counter publishes no other data.
    comp_jobs_done.fetch_add(1, std::memory_order_relaxed);
}

uint32_t DoCompIteration(uint32_t nloops) {
    return unit_iteration(nloops, "Allocation Error!", comp_worker, plat::kInfinite, false, StartCompJob);
}

uint32_t DoComp() {
    const timed_total total = loop_until_seconds(global_compstruct.request_secs, [] {
        return timed_step{DoCompIteration(10), 5530.0};  // 10 jobs of 553 bytes
    });
    // Units are bytes, so two iterations in one second would store 11060.
    global_compstruct.iterspersec = total.units / TicksToFracSecs(total.ticks);
    return 0;
}
