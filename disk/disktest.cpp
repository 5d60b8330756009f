// SPDX-License-Identifier: GPL-3.0-or-later
// The disk benchmark: for every ticked drive a cached and an uncached phase
// of timed passes over a temporary file, with a progress window, their
// rates and the drive's score.
#include "disk/disktest.h"

#include <cstdio>
#include <cstring>

#include "common/frame_state.h"
#include "common/progress_window.h"
#include "common/progress_listener.h"
#include "common/result_record.h"
#include "common/results_log.h"
#include "common/run_state.h"
#include "common/run_stop.h"
#include "plat/uithread.h"
#include "plat/window.h"

namespace {

char caption[kDriveRootSize + 32];  // the progress window's, also for batch mode's progress

void open_progress_window() {
    std::snprintf(caption, sizeof caption, "Testing Drive %s ...", thedrive);
    create_progress_window(caption);
}

void repaint_progress_window() {
    if (hWndBar == nullptr) return;
    plat::SendMessage(hWndBar, plat::Msg::Paint, 0, 0);
    plat::InvalidateRect(hWndBar, nullptr, false);
    plat::ShowWindow(hWndBar, plat::Show::Normal);
    plat::UpdateWindow(hWndBar);
}

void close_disk_progress() {
    if (hWndBar != nullptr) plat::SendMessage(hWndBar, plat::Msg::Close, 0, 0);
}

// One phase's loops (after `done` loops of the drive); a pass that failed
// returns all bits set and counts -1.
long long run_phase(int nloops, float basepercent, int done) {
    long long elapsed = 0;
    for (int loop = 1; loop <= nloops; ++loop) {
        uint32_t (*const passes[4])() = {diskio1, diskio2, diskio3, diskio4};
        for (int pass = 0; pass < 4; ++pass) {
            const uint32_t ticks = passes[pass]();  // the pass times itself; it is recorded after
            elapsed += static_cast<int32_t>(ticks);
            record_disk_pass(fileuncached, loop, pass, static_cast<uint64_t>(blocksize) * filesize, ticks);
            // Between two timed passes: the window stays alive, and a stop ends the phase.
            plat::ServeWindowSystem();
            if (run_stop_requested != 0) return elapsed;
        }
        globalpercent = basepercent + static_cast<float>(static_cast<double>(loop) / nloops * 0.5);
        repaint_progress_window();
        report_progress(caption, done + loop, 2 * nloops);
    }
    return elapsed;
}

// The bytes of one pass per loop over the time of all four (a tick is a
// microsecond, a megabyte 1,000,000 bytes).
double rate(int nloops, long long elapsed) {
    return static_cast<double>(blocksize) * nblocks * nloops / (static_cast<double>(elapsed) * 0.000001 * 1000000.0);
}

// A phase measured nothing when its sum is not positive; a phase in which a
// transfer failed did not move the bytes its rate would claim either.
bool phase_failed(long long elapsed) {
    if (elapsed > 0 && filerror == 0) return false;
    passtring("Error Measuring Disk I/O");
    record_disk_error_line("Error Measuring Disk I/O");
    close_disk_progress();
    return true;
}

bool stopped_by_user() {
    if (run_stop_requested == 0) return false;
    close_disk_progress();
    return true;
}

}  // namespace

namespace {

long test_ticked_drives(int nloops);

}  // namespace

long DoDiskTest(int nloops) {
    const long result = test_ticked_drives(nloops);
    thedir[0] = '\0';  // the directory was this run's: later phases use their drive's root
    return result;
}

namespace {

long test_ticked_drives(int nloops) {
    nblocks = 100;
    std::memset(buf, fillchar, blocksize);
    if (!batch_drive_requests.empty()) choose_drives_for_paths(batch_drive_requests);
    for (int k = 0; k < globaldrives && k < kDriveSlots; ++k) {
        if (DRIVECHOSEN[k] != 1) continue;
        passtring("");
        passtring(nloops == 50 ? "Performing Long Disk Test." : "Performing Short Disk Test.");
        std::memcpy(thedrive, globaldrivechar[k], sizeof thedrive);
        std::snprintf(thedir, sizeof thedir, "%s", drive_test_dir[k].empty() ? thedrive : drive_test_dir[k].c_str());
        thedrivedev = globaldrivedev[k];
        filesize = nblocks;
        record_disk_drive(thedrive, nloops);

        globalpercent = 0.0f;
        if (hWndBar == nullptr) open_progress_window();
        diskio0();
        long long elapsed = run_phase(nloops, 0.0f, 0);
        endtest();
        if (stopped_by_user()) return -1;
        if (phase_failed(elapsed)) return -1;
        double mbytes_per_sec = rate(nloops, elapsed);
        char line[kDriveRootSize + 96];
        std::snprintf(line, sizeof line, "Cached I/O performance is: %.3g Megabytes/sec for drive %s", mbytes_per_sec,
                      thedrive);
        passtring(line);
        record_disk_phase(false, mbytes_per_sec);

        float temppercent = globalpercent;
        diskionocache();
        elapsed = run_phase(nloops, temppercent, nloops);
        endtest();
        if (stopped_by_user()) return -1;
        if (phase_failed(elapsed)) return -1;
        double mbytes_per_sec2 = rate(nloops, elapsed);
        std::snprintf(line, sizeof line, "Uncached I/O performance is: %.2g Megabytes/sec for drive %s",
                      mbytes_per_sec2, thedrive);
        passtring(line);
        record_disk_phase(true, mbytes_per_sec2);
        close_disk_progress();

        write_disk_total(thedrive, mbytes_per_sec, mbytes_per_sec2);
    }
    return 0;
}

}  // namespace

int DoDiskBench(int loops) {
    if (loops == 0) return build_drive_menu();
    DoDiskTest(loops);
    return 0;
}
