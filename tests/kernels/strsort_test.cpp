// SPDX-License-Identifier: GPL-3.0-or-later
// The string sort's loading, ordering, length changes, heap sort and timed
// iteration.
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "common/workers.h"
#include "sort_fixture.h"

namespace {

constexpr uint32_t kSize = 8111;
constexpr uint32_t kStride = kSize + kStrArraySlack;

using Bytes = std::vector<unsigned char>;

// A string array built by hand: strings packed back to back, spare bytes
// after them, and the offset table.
struct Packed {
    Bytes bytes;
    std::vector<uint32_t> offsets;
    uint32_t count() const { return static_cast<uint32_t>(offsets.size()); }
};

Packed pack(const std::vector<Bytes>& strings) {
    Packed p;
    for (const Bytes& s : strings) {
        p.offsets.push_back(static_cast<uint32_t>(p.bytes.size()));
        p.bytes.push_back(static_cast<unsigned char>(s.size()));
        p.bytes.insert(p.bytes.end(), s.begin(), s.end());
    }
    p.bytes.resize(p.bytes.size() + kStrArraySlack, 0xEE);
    return p;
}

std::vector<Bytes> unpack(const uint32_t* offsets, const unsigned char* strarray, uint32_t n) {
    std::vector<Bytes> out;
    for (uint32_t j = 0; j < n; ++j) {
        const unsigned char* s = strarray + offsets[j];
        out.emplace_back(s + 1, s + 1 + s[0]);
    }
    return out;
}

uint32_t used_end(const uint32_t* offsets, const unsigned char* strarray, uint32_t n) {
    return offsets[n - 1] + strarray[offsets[n - 1]] + 1;
}

class StrSortTest : public SortTest {
protected:
    void TearDown() override {
        int err = 0;
        for (uint32_t* t : tables_) FreeMemory(t, &err);
        SortTest::TearDown();
    }
    // LoadStringArray into a fresh page block; the offset tables are freed
    // when the test ends.
    uint32_t* load(unsigned char* block, uint16_t numarrays, uint32_t* nstrings, uint32_t arraysize) {
        uint32_t* t = LoadStringArray(block, numarrays, nstrings, arraysize);
        tables_.push_back(t);
        return t;
    }

private:
    std::vector<uint32_t*> tables_;
};

TEST_F(StrSortTest, LoadBuildsIdenticalArraysOfTheKnownStrings) {
    constexpr uint16_t kArrays = 3;
    unsigned char* block = page_block<unsigned char>(kStride * kArrays);
    uint32_t n = 0;
    uint32_t* optr = load(block, kArrays, &n, kSize);
    ASSERT_EQ(n, 215u);
    EXPECT_EQ(block[optr[0]], 70);
    EXPECT_EQ(block[optr[1]], 20);
    EXPECT_EQ(block[optr[2]], 48);
    EXPECT_EQ((Bytes{block[1], block[2], block[3]}), (Bytes{89, 124, 107}));
    EXPECT_EQ(optr[0], 0u);
    for (uint32_t j = 1; j < n; ++j) ASSERT_EQ(optr[j], optr[j - 1] + block[optr[j - 1]] + 1u) << j;
    EXPECT_EQ(used_end(optr, block, n), kSize);
    for (uint32_t j = 0; j < n; ++j) {
        const unsigned char* s = block + optr[j];
        ASSERT_GE(s[0], j + 1 < n ? 1 : 0) << j;
        ASSERT_LE(s[0], 76) << j;
        for (unsigned b = 1; b <= s[0]; ++b) ASSERT_LE(s[b], 253) << j;
    }
    for (uint32_t i = 1; i < kArrays; ++i) {
        EXPECT_EQ(std::memcmp(block, block + i * kStride, kSize), 0) << "array " << i;
        EXPECT_EQ(std::memcmp(optr, optr + i * n, sizeof(uint32_t) * n), 0) << "table " << i;
    }
}

// The last string is cut so that the strings fill the array exactly; it may
// come out empty.
TEST_F(StrSortTest, LoadCutsTheLastStringToFillTheArray) {
    struct Case {
        uint32_t arraysize;
        uint32_t strings;
        unsigned last_length;
    };
    // The first lengths drawn are 70, 20, 48.
    const Case cases[] = {
        {1, 1, 0},     // no room for data
        {71, 1, 70},   // the first string fits exactly
        {72, 2, 0},    // one byte left: an empty string
        {80, 2, 8},    // the second string cut from 20 to 8
        {92, 2, 20},   // the second string just reaches the end
        {93, 3, 0},
    };
    for (const Case& c : cases) {
        unsigned char* block = page_block<unsigned char>(c.arraysize + kStrArraySlack);
        uint32_t n = 0;
        uint32_t* optr = load(block, 1, &n, c.arraysize);
        EXPECT_EQ(n, c.strings) << "arraysize " << c.arraysize;
        EXPECT_EQ(block[optr[n - 1]], c.last_length) << "arraysize " << c.arraysize;
        EXPECT_EQ(used_end(optr, block, n), c.arraysize);
    }
}

TEST_F(StrSortTest, OrdersByLengthThenByAllButTheLastDataByte) {
    struct Case {
        const char* what;
        Bytes a, b;
        bool a_less, b_less;
    };
    const Case cases[] = {
        {"shorter first", {250}, {1, 1}, true, false},
        {"equal but the last byte", {1, 2, 3}, {1, 2, 9}, false, false},
        {"identical", {4, 5}, {4, 5}, false, false},
        {"first data byte decides", {1, 2, 3}, {2, 2, 3}, true, false},
        {"bytes are unsigned", {200, 0}, {100, 0}, false, true},
        {"shared zero ends the comparison", {0, 5, 7, 1}, {0, 9, 7, 1}, false, false},
        {"zero in one string only", {0, 1, 1}, {1, 1, 1}, true, false},
        {"empty after non-empty", {}, {5}, false, true},
        {"two empty strings", {}, {}, false, false},
    };
    for (const Case& c : cases) {
        Packed p = pack({c.a, c.b});
        EXPECT_EQ(str_is_less(p.offsets.data(), p.bytes.data(), 2, 0, 1) != 0, c.a_less) << c.what;
        EXPECT_EQ(str_is_less(p.offsets.data(), p.bytes.data(), 2, 1, 0) != 0, c.b_less) << c.what;
    }
}

// stradjust makes room for a new length: the strings after it slide, their
// offsets follow, and the length byte changes; the data bytes of the
// adjusted string are left for the caller to fill.
TEST_F(StrSortTest, AdjustSlidesTheRestOfTheArray) {
    const std::vector<Bytes> strings = {{'a', 'b'}, {'c'}, {'d', 'e', 'f'}};
    struct Case {
        uint32_t i;
        unsigned char l;
        std::vector<uint32_t> offsets;
    };
    const Case cases[] = {
        {0, 6, {0, 7, 9}},    // grow the first
        {0, 0, {0, 1, 3}},    // shrink the first to nothing
        {1, 4, {0, 3, 8}},    // grow the middle
        {2, 1, {0, 3, 5}},    // the last: only its length byte
        {2, 9, {0, 3, 5}},
    };
    for (const Case& c : cases) {
        Packed p = pack(strings);
        stradjust(p.offsets.data(), p.bytes.data(), 3, c.i, c.l);
        EXPECT_EQ(p.offsets, c.offsets) << "string " << c.i << " to " << int(c.l);
        EXPECT_EQ(p.bytes[p.offsets[c.i]], c.l);
        std::vector<Bytes> after = unpack(p.offsets.data(), p.bytes.data(), 3);
        for (uint32_t j = c.i + 1; j < 3; ++j) EXPECT_EQ(after[j], strings[j]) << "string " << j;
        if (c.i > 0) {
            EXPECT_EQ(after[0], strings[0]);
        }
    }
}

TEST_F(StrSortTest, SortsTheGeneratedArrayInPlace) {
    unsigned char* block = page_block<unsigned char>(kStride);
    uint32_t n = 0;
    uint32_t* optr = load(block, 1, &n, kSize);
    std::vector<Bytes> before = unpack(optr, block, n);

    StrHeapSort(optr, block, n, 0, n - 1);

    std::vector<unsigned> lengths;
    for (uint32_t j = 0; j < n; ++j) lengths.push_back(block[optr[j]]);
    EXPECT_EQ(std::vector<unsigned>(lengths.begin(), lengths.begin() + 8),
              (std::vector<unsigned>{1, 1, 1, 1, 2, 2, 2, 3}));
    EXPECT_EQ(std::vector<unsigned>(lengths.end() - 5, lengths.end()),
              (std::vector<unsigned>{74, 75, 75, 76, 76}));
    EXPECT_EQ(used_end(optr, block, n), kSize);
    EXPECT_EQ(optr[0], 0u);
    for (uint32_t j = 1; j < n; ++j) {
        ASSERT_EQ(optr[j], optr[j - 1] + block[optr[j - 1]] + 1u) << j;
        ASSERT_FALSE(str_is_less(optr, block, n, j, j - 1)) << j;
    }
    // The same strings, only moved.
    std::vector<Bytes> after = unpack(optr, block, n);
    std::sort(before.begin(), before.end());
    std::sort(after.begin(), after.end());
    EXPECT_EQ(after, before);
}

TEST_F(StrSortTest, SortsAHandMadeArrayWithAnEmptyString) {
    Packed p = pack({{}, {5, 6}, {9}, {1, 2, 3}, {7}});
    StrHeapSort(p.offsets.data(), p.bytes.data(), p.count(), 0, p.count() - 1);
    std::vector<Bytes> got = unpack(p.offsets.data(), p.bytes.data(), p.count());
    // The two one-byte strings compare equal: either order is sorted.
    ASSERT_EQ(got.size(), 5u);
    EXPECT_EQ((std::vector<Bytes>{got[0], got[1]} == std::vector<Bytes>{{9}, {7}}) ||
                  (std::vector<Bytes>{got[0], got[1]} == std::vector<Bytes>{{7}, {9}}),
              true);
    EXPECT_EQ(got[2], (Bytes{5, 6}));
    EXPECT_EQ(got[3], (Bytes{1, 2, 3}));
    EXPECT_EQ(got[4], Bytes{});
    EXPECT_EQ(used_end(p.offsets.data(), p.bytes.data(), p.count()), 12u);
}

TEST_F(StrSortTest, IterationSortsEveryArrayTheSameInBothModes) {
    constexpr uint16_t kArrays = 3;
    unsigned char* ref = page_block<unsigned char>(kStride);
    uint32_t n = 0;
    uint32_t* ref_optr = load(ref, 1, &n, kSize);
    StrHeapSort(ref_optr, ref, n, 0, n - 1);

    std::vector<Bytes> results;
    for (int mode : {0, 1}) {
        valueyesno = mode;
        unsigned char* block = page_block<unsigned char>(kStride * kArrays);
        std::memset(block, 0x5A, kStride * kArrays);  // stale content is reloaded
        EXPECT_NE(DoStringSortIteration(block, kArrays, kSize), kFailedIteration) << "mode " << mode;
        for (uint32_t i = 0; i < kArrays; ++i)
            EXPECT_EQ(std::memcmp(block + i * kStride, ref, kSize), 0) << "mode " << mode << ", array " << i;
        Bytes used;
        for (uint32_t i = 0; i < kArrays; ++i)
            used.insert(used.end(), block + i * kStride, block + i * kStride + kSize);
        results.push_back(used);
    }
    EXPECT_EQ(results[0], results[1]);
    EXPECT_TRUE(qbxtest::TakeMessageBoxes().empty());
}

}  // namespace
