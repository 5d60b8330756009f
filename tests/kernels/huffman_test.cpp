// SPDX-License-Identifier: GPL-3.0-or-later
// Huffman compression: the code built from the fixed frequencies, encoding
// and decoding of single words, the work of one job, both modes of the
// timed iteration and the allocation failures.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "common/settings.h"
#include "kernels/huffman.h"
#include "kernels/huffman_vectors.h"
#include "plat/memory.h"
#include "plat/testing.h"
#include "support/boxes_to_stderr.h"
#include "support/step_clock.h"

namespace {

// The code of one job, built as the job builds it.
class HuffCode : public ::testing::Test {
protected:
    void SetUp() override {
        code.icod = lvector(1, 1023);
        code.ncod = lvector(1, 1023);
        code.left = lvector(1, 1023);
        code.right = lvector(1, 1023);
        uint32_t nfreq[257] = {};
        for (int j = 10; j <= 250; j += 10) nfreq[j] = 1;
        hufmak(nfreq, 96, &ilong, &nlong, &code);
        buf = cvector(0, 256);
    }
    void TearDown() override {
        free_cvector(buf, 0, 256);
        free_lvector(code.right, 1, 1023);
        free_lvector(code.left, 1, 1023);
        free_lvector(code.ncod, 1, 1023);
        free_lvector(code.icod, 1, 1023);
    }
    // The code of a symbol as a string of bits, root side first.
    std::string bits_of(uint32_t symbol) const {
        std::string s;
        for (int n = static_cast<int>(code.ncod[symbol + 1]) - 1; n >= 0; --n)
            s += (code.icod[symbol + 1] >> n) & 1 ? '1' : '0';
        return s;
    }
    // One word through the job's own step: the symbols it decodes to.
    std::vector<uint32_t> compress(const char* word, uint32_t* nb, uint32_t* nh) {
        uint32_t ness[257];
        uint32_t n = comp_word(word, &code, ilong, &buf, &lcode, ness, nb, nh);
        return std::vector<uint32_t>(ness + 1, ness + 1 + n);
    }

    huffcode code{};
    uint32_t ilong = 0, nlong = 0;
    unsigned char* buf = nullptr;
    uint32_t lcode = 256;
};

TEST_F(HuffCode, FixedFrequenciesGiveTheKnownCode) {
    struct Case {
        uint32_t symbol;
        const char* bits;
    } cases[] = {{9, "010"},  {29, "110"}, {49, "100"},  {59, "101"}, {69, "001"},
                 {79, "000"}, {89, "011"}, {19, "1110"}, {39, "1111"}};
    for (const auto& c : cases) EXPECT_EQ(bits_of(c.symbol), c.bits) << "symbol " << c.symbol;
    int coded = 0;
    for (uint32_t s = 0; s < 96; ++s) coded += code.ncod[s + 1] != 0;
    EXPECT_EQ(coded, 9);
    EXPECT_EQ(ilong, 19u);
    EXPECT_EQ(nlong, 4u);
    EXPECT_EQ(code.nodemax, 104u);
    EXPECT_EQ(code.nch, 96u);
}

TEST_F(HuffCode, WordsDecodeWithFillerAndClearedBits) {
    const uint32_t o = 'o' - 32, e = 'e' - 32, filler = 19;
    struct Case {
        const char* word;
        uint32_t nb, nh;
        std::vector<uint32_t> decoded;
    } cases[] = {
        // o, o, e in 9 bits; the filler, then an o read from the cleared
        // rest of the second byte.
        {"wordone", 9, 2, {o, o, e, filler, o}},
        // Nothing has a code: only the filler and the cleared bits after it.
        {"wrd", 0, 1, {filler, o}},
    };
    for (const auto& c : cases) {
        uint32_t nb = 0, nh = 0;
        EXPECT_EQ(compress(c.word, &nb, &nh), c.decoded) << c.word;
        EXPECT_EQ(nb, c.nb) << c.word;
        EXPECT_EQ(nh, c.nh) << c.word;
    }
}

TEST_F(HuffCode, SymbolsOutsideTheAlphabetEncodeToNothing) {
    uint32_t nb = 0;
    for (uint32_t sym : {96u, 200u, 255u, 0xFFFFFFFFu}) hufenc(sym, &buf, &lcode, &nb, &code);
    EXPECT_EQ(nb, 0u);
}

TEST_F(HuffCode, FullBufferTakesNoMoreBits) {
    uint32_t small = 1;
    uint32_t nb = 0;
    for (int i = 0; i < 10; ++i) hufenc('o' - 32, &buf, &small, &nb, &code);  // 30 bits wanted
    EXPECT_EQ(nb, 8u);
}

TEST(HuffJob, OneJobEncodesAndDecodesEveryWord) {
    comp_job_counts c;
    comp_job(&c);
    EXPECT_EQ(c.bits, 486u);
    EXPECT_EQ(c.symbols, 214u);
    comp_job_counts again;
    comp_job(&again);
    EXPECT_EQ(again.checksum, c.checksum);
    EXPECT_NE(c.checksum, 0u);
}

class CompModes : public ::testing::TestWithParam<int> {
protected:
    void SetUp() override { valueyesno = GetParam(); }
    void TearDown() override { valueyesno = 0; }
};

TEST_P(CompModes, TryMeasuresAtLeastTheRequestedTime) {
    EXPECT_NE(DoCompIteration(10), 4294967295u);
    global_compstruct.request_secs = 1;
    global_compstruct.iterspersec = 0.0;
    EXPECT_EQ(DoComp(), 0u);
    EXPECT_GT(global_compstruct.iterspersec, 0.0);
}

TEST_P(CompModes, RateIsBytesOfTenJobsPerIterationOverMeasuredSeconds) {
    // Each clock read advances 300 ms: four iterations of 300 ticks make the
    // requested second, 1.2 s in all, each iteration 10 jobs of 553 bytes.
    global_compstruct = CompStruct{1, 0.0};
    {
        qbxtest::StepClock clock(300);
        EXPECT_EQ(DoComp(), 0u);
    }
    EXPECT_DOUBLE_EQ(global_compstruct.iterspersec, 4 * 5530 / 1.2);
}

INSTANTIATE_TEST_SUITE_P(BothModes, CompModes, ::testing::Values(0, 1),
                         [](const auto& info) { return info.param ? "Threaded" : "Single"; });

TEST(HuffFailures, AllocationFailuresEndTheProgram) {
    struct Case {
        const char* name;
        void (*run)();
    } cases[] = {
        {"thread tables", [] { DoCompIteration(10); }},
        {"job vectors", [] { StartCompJob(); }},
        {"byte vector", [] { cvector(0, 256); }},
    };
    for (const auto& c : cases) {
        EXPECT_EXIT(
            {
                qbxtest::print_boxes_to_stderr();
                plat::FailNextPageAllocations(1);
                c.run();
            },
            ::testing::ExitedWithCode(1), "box: Allocation Error! / Memory Exception")
            << c.name;
    }
}

}  // namespace
