// SPDX-License-Identifier: GPL-3.0-or-later
// Reading a result file whole: a file of exactly the size limit is read,
// one byte more is refused before anything is allocated.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "common/memory.h"
#include "results/log_file.h"

namespace fs = std::filesystem;

TEST(LogFile, ReadsAFileOfExactlyTheLimitAndRefusesOneByteMore) {
    const fs::path dir = fs::path(std::getenv("QBX_TEST_DIR")) / "log-file";
    fs::create_directories(dir);
    struct Case {
        size_t size;
        int result;
    } cases[] = {{kMaxResultFileBytes, kReadOk}, {kMaxResultFileBytes + 1, kReadTooLarge}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.size);
        const fs::path path = dir / "sparse.BMF";
        std::FILE* made = std::fopen(path.c_str(), "wb");
        ASSERT_NE(made, nullptr);
        std::fclose(made);
        fs::resize_file(path, c.size);  // sparse: cheap to make and to read
        std::FILE* f = std::fopen(path.c_str(), "rb");
        ASSERT_NE(f, nullptr);
        char* bytes = nullptr;
        size_t size = 0;
        EXPECT_EQ(read_whole_file(f, &bytes, &size), c.result);
        std::fclose(f);
        if (c.result == kReadOk) {
            EXPECT_EQ(size, c.size);
            int err = 0;
            FreeMemory(bytes, &err);
        } else {
            EXPECT_EQ(bytes, nullptr);
        }
    }
}
