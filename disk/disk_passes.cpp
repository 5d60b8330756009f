// SPDX-License-Identifier: GPL-3.0-or-later
// The four timed passes over the test file: sequential write and read,
// random write and read, each timed as a whole.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>

#include "common/failures.h"
#include "common/result_record.h"
#include "common/results_log.h"
#include "disk/disktest.h"
#include "plat/error.h"
#include "plat/files.h"
#include "plat/msgbox.h"

// Aligned so that uncached transfers can use it as it is.
alignas(4096) char buf[blocksize];
int nblocks = 100;
int filesize = 100;
uint64_t (*disk_ticks)() = nullptr;

namespace {

constexpr uint32_t kFailedPass = 0xFFFFFFFFu;

// A clock tick is a microsecond: a cached pass of 400 KB takes well under a
// millisecond today, so whole milliseconds would mostly read 0.
uint64_t steady_ticks() {
    using namespace std::chrono;
    return static_cast<uint64_t>(duration_cast<microseconds>(steady_clock::now().time_since_epoch()).count());
}

uint64_t ticks() { return disk_ticks != nullptr ? disk_ticks() : steady_ticks(); }

enum class Dir { Read, Write };

void fail(const char* text, int code) {
    uint32_t error = plat::GetLastError();
    std::snprintf(errorbuf, sizeof errorbuf, "%s", text);
    record_disk_failure(errorbuf, error != 0 ? plat::ErrorText(error).c_str() : "");
    failure_box(errorbuf, "File Exception!", plat::Icon::Exclamation);
    filerror = code;
    if (fileuncached && plat::IsDirectIoRefusal(error)) {
        char why[160];
        std::snprintf(why, sizeof why, "the file system refused a direct transfer (%s)",
                      plat::ErrorText(error).c_str());
        report_uncached_refusal(why);
    }
}

bool transfer(Dir dir) {
    uint32_t done = 0;
    plat::SetLastError(0);
    bool ok = dir == Dir::Write ? plat::WriteFile(filehandle, buf, blocksize, &done)
                                : plat::ReadFile(filehandle, buf, blocksize, &done);
    return ok && done == blocksize;
}

// A random place in the file: r from 0 to 32767 as the old generator gave
// it, not rounded to a block; with caching off rounded down to what the
// file system accepts.
uint64_t random_offset() {
    int r = std::rand() / (RAND_MAX / 32768 + 1);
    auto offset = static_cast<uint64_t>(static_cast<double>(r) * (filesize - 1) * (1.0 / 32767) * blocksize);
    return offset - offset % filealign;
}

uint32_t sequential_pass(Dir dir, const char* text, int code) {
    if (filerror != 0) return kFailedPass;
    uint64_t start = ticks();
    bool ok = plat::SetFilePointer(filehandle, 0);
    for (int i = 0; ok && i < filesize; ++i) ok = transfer(dir);
    uint64_t end = ticks();
    if (!ok) fail(text, code);
    return static_cast<uint32_t>(end - start);
}

uint32_t random_pass(Dir dir, const char* text, int code) {
    if (filerror != 0) return kFailedPass;
    std::srand(static_cast<unsigned>(std::time(nullptr)));
    uint64_t start = ticks();
    bool ok = true;
    for (int i = 0; ok && i < filesize; ++i) ok = plat::SetFilePointer(filehandle, random_offset()) && transfer(dir);
    uint64_t end = ticks();
    if (!ok) fail(text, code);
    return static_cast<uint32_t>(end - start);
}

}  // namespace

uint32_t diskio1() { return sequential_pass(Dir::Write, "Error writing data!", 3); }
uint32_t diskio2() { return sequential_pass(Dir::Read, "Error reading data!", 5); }
uint32_t diskio3() { return random_pass(Dir::Write, "Error writing data2!", 7); }
uint32_t diskio4() { return random_pass(Dir::Read, "Error reading data2!", 9); }
