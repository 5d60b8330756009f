// SPDX-License-Identifier: GPL-3.0-or-later
// A stand-in for vistrope on the client end of the real pipe, for the link's
// failure paths. QBX_FAKE_MODE picks how it behaves:
//   good        reads the command word, sends a full record, ends
//   split       the same record in two writes with a pause between
//   short       sends 8 bytes of a record and ends
//   short_stay  sends 8 bytes and stays alive
//   close       reads the command word and ends without a record (a user's close)
//   hangup      connects and ends at once
//   never       ends without connecting
//   crash       dies by a signal without connecting
//   foreign     first a client of another user tries, then the good run
//   stranger    first another process of the same user (not the one
//               started) runs the good mode, then this one does; rectcount2
//               carries that process's exit status
//   busy        a second client tries while this one is connected, then good
//   serve_crash serves the pipe and dies, leaving a stale socket file
//   stop        reads the command word and stops itself (SIGSTOP)
//   stop_early  stops itself before it connects
//   slow        pauses 2 s before it connects and 2 s more before its
//               full record
// The record's rectcount1 is 4800 + the command word received; rectcount2
// carries what the foreign or busy check saw.
#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "plat/environment.h"
#include "plat/error.h"
#include "plat/pipe.h"
#include "plat/process.h"
#include "plat/testing.h"
#include "plat/thread.h"

namespace {

const char* const kPipe = "\\\\.\\pipe\\qbxpipe";

plat::Pipe* open_pipe() {
    for (int tries = 0; tries < 500; ++tries) {
        plat::WaitPipe(kPipe, 50);
        if (plat::Pipe* p = plat::OpenPipe(kPipe)) return p;
        if (plat::GetLastError() != plat::kErrPipeBusy) plat::Sleep(10);
    }
    return nullptr;
}

void put32(unsigned char* b, int32_t v) {
    uint32_t u = static_cast<uint32_t>(v);
    for (int i = 0; i < 4; ++i) b[i] = static_cast<unsigned char>(u >> (8 * i));
}

void make_record(unsigned char* rec, int32_t command, int32_t check) {
    const int32_t values[8] = {9153, 12829, 17716, 24125, 23083, 36242, 4800 + command, check};
    for (int i = 0; i < 8; ++i) put32(rec + 4 * i, values[i]);
}

}  // namespace

int main() {
    const char* m = std::getenv("QBX_FAKE_MODE");
    std::string mode = m ? m : "good";
    if (mode == "never") {
        plat::Sleep(100);
        return 0;
    }
    if (mode == "crash") std::abort();
    if (mode == "stop_early") raise(SIGSTOP);
    if (mode == "slow") plat::Sleep(2000);
    if (mode == "serve_crash") {
        if (!plat::CreatePipeServer(kPipe)) return 3;
        std::abort();
    }

    int32_t check = 0;
    if (mode == "foreign") check = plat::ConnectAsOtherUserForTests(kPipe, 65534, 5000);
    if (mode == "stranger") {
        plat::SetEnv("QBX_FAKE_MODE", "good");
        plat::Process* other = plat::SpawnProcess("/proc/self/exe", {});
        if (other == nullptr) return 3;
        plat::WaitForProcess(other, 20000);
        check = plat::ProcessExitCode(other);
        plat::CloseProcess(other);
    }

    plat::Pipe* p = open_pipe();
    if (!p) return 3;
    if (mode == "hangup") {
        plat::ClosePipe(p);
        return 0;
    }
    unsigned char word[4];
    size_t got = 0;
    if (!plat::ReadPipe(p, word, 4, &got, nullptr, plat::kInfinite) || got != 4) return 4;
    if (mode == "busy") {
        // Served now: another client must be told the pipe is busy.
        plat::Pipe* second = plat::OpenPipe(kPipe);
        check = second ? -1 : static_cast<int32_t>(plat::GetLastError());
        plat::ClosePipe(second);
    }
    int32_t command = static_cast<int32_t>(word[0] | word[1] << 8 | word[2] << 16 | static_cast<uint32_t>(word[3]) << 24);
    if (mode == "stop") raise(SIGSTOP);
    if (mode == "slow") plat::Sleep(2000);
    if (mode == "close") {
        plat::ClosePipe(p);
        return 0;
    }
    unsigned char rec[32];
    make_record(rec, command, check);
    if (mode == "short" || mode == "short_stay") {
        plat::WritePipe(p, rec, 8, nullptr);
        if (mode == "short_stay") plat::Sleep(30000);
    } else if (mode == "split") {
        plat::WritePipe(p, rec, 10, nullptr);
        plat::Sleep(300);
        plat::WritePipe(p, rec + 10, 22, nullptr);
    } else {
        plat::WritePipe(p, rec, 32, nullptr);
    }
    plat::ClosePipe(p);
    return 0;
}
