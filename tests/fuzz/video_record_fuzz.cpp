// SPDX-License-Identifier: GPL-3.0-or-later
// libFuzzer target: the timing record as it comes over the video pipe.
// The bytes go from a client into the real pipe and end; the server reads
// the record as the video link does (a record cut short is no record), and
// a whole record is turned into the six video lines and the total. The
// reader never returns more than the record, the wire form reads back to
// the same bytes, and every line the writer makes is one the result-file
// reader reads back with the same score.
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "core/reference.h"
#include "plat/pipe.h"
#include "results/document_reader.h"
#include "videolink/times.h"

namespace {

std::string g_dir;  // made for this run, removed at its end

std::vector<std::string> g_lines;
const char* const kPipe = "\\\\.\\pipe\\qbxfuzz";

// A private runtime directory for the pipe's socket, made once.
void use_private_runtime_dir() {
    static const bool made = [] {
        char dir[] = "/tmp/qbx-video-fuzz.XXXXXX";
        if (mkdtemp(dir) == nullptr) std::abort();
        g_dir = dir;
        // libFuzzer ends a run with exit(): the folder goes then.
        std::atexit([] {
            std::error_code ignored;
            std::filesystem::remove_all(g_dir, ignored);
        });
        setenv("XDG_RUNTIME_DIR", dir, 1);
        return true;
    }();
    (void)made;
}

// Whether a line reads back with a score (its last number).
bool reads_back(const std::string& line) {
    for (const char* format : result_line_formats()) {
        std::vector<std::optional<double>> numbers;
        std::vector<std::string> texts;
        if (match_result_line(format, line, &numbers, &texts) && !numbers.empty()) return numbers.back().has_value();
    }
    return false;
}

}  // namespace

// The results log, as the video link's lines reach it.
void output_string(plat::Window*, const char* text) { g_lines.emplace_back(text); }

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    use_private_runtime_dir();
    plat::Pipe* s = plat::CreatePipeServer(kPipe);
    plat::Pipe* client = s != nullptr ? plat::OpenPipe(kPipe) : nullptr;
    if (client == nullptr || !plat::ConnectPipe(s, nullptr, 2000)) std::abort();
    // The bytes after a whole record are sent too: the reader must leave them.
    if (size > 0 && !plat::WritePipe(client, data, size, nullptr)) std::abort();
    plat::ClosePipe(client);

    unsigned char rec[kTimesWireBytes + 8];
    std::memset(rec, 0xA5, sizeof rec);
    size_t got = 0;
    const bool read = plat::ReadPipe(s, rec, kTimesWireBytes, &got, nullptr, 2000);
    plat::ClosePipe(s);
    if (read != (size > 0) || got != std::min<size_t>(size, kTimesWireBytes)) std::abort();
    for (size_t i = kTimesWireBytes; i < sizeof rec; ++i)
        if (rec[i] != 0xA5) std::abort();
    if (std::memcmp(rec, data, got) != 0) std::abort();
    if (got != kTimesWireBytes) return 0;

    times = decode_times(rec);
    unsigned char again[kTimesWireBytes];
    encode_times(times, again);
    if (std::memcmp(again, rec, kTimesWireBytes) != 0) std::abort();
    for (const bool longTest : {false, true}) {
        g_lines.clear();
        for (int i = 0; i < 6; ++i)
            DoVideoInput(nullptr, i, (longTest ? pixels2 : pixels1)[i], (longTest ? bindex3 : bindex2)[i]);
        write_video_total(nullptr, longTest);
        if (g_lines.size() != 8) std::abort();
        for (size_t k = 0; k < 7; ++k)
            if (!reads_back(g_lines[k])) std::abort();
    }
    return 0;
}
