// SPDX-License-Identifier: GPL-3.0-or-later
// Shared set-up of the sorting tests: the process-wide state the kernels
// read (mode, minimum ticks, records) is saved and put back around each
// test, and boxes left over from other tests are dropped.
#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "common/memory.h"
#include "common/settings.h"
#include "core/harness.h"
#include "kernels/numsort.h"
#include "kernels/strsort.h"
#include "support/msgbox_recorder.h"

class SortTest : public testing::Test {
protected:
    void SetUp() override {
        saved_mode_ = valueyesno;
        saved_min_ticks_ = global_min_ticks;
        saved_num_ = global_numsortstruct;
        saved_str_ = global_strsortstruct;
        valueyesno = 0;
        qbxtest::TakeMessageBoxes();
    }
    void TearDown() override {
        valueyesno = saved_mode_;
        global_min_ticks = saved_min_ticks_;
        global_numsortstruct = saved_num_;
        global_strsortstruct = saved_str_;
    }

    // A page block like the kernels use; freed when the test ends.
    template <class T>
    T* page_block(size_t bytes) {
        int err = 0;
        void* p = AllocateMemory(bytes, &err);
        EXPECT_EQ(err, 0);
        blocks_.push_back(p);
        return static_cast<T*>(p);
    }
    ~SortTest() override {
        int err = 0;
        for (void* p : blocks_) FreeMemory(p, &err);
    }

private:
    int saved_mode_ = 0;
    uint32_t saved_min_ticks_ = 60;
    SortStruct saved_num_{};
    SortStruct saved_str_{};
    std::vector<void*> blocks_;
};
