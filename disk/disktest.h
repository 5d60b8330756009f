// SPDX-License-Identifier: GPL-3.0-or-later
// The disk benchmark: the drive menu and the cached and uncached file passes.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "plat/files.h"

// Drive roots are mount points here, not "C:\": a slot holds any path.
constexpr int kMaxDrives = 40;
constexpr int kDriveSlots = 10;        // drives the menu can tick: ids 116 to 125
constexpr int kDriveRootSize = 4096;

extern char globaldrivechar[kMaxDrives][kDriveRootSize];  // root path of each fixed drive found
extern uint64_t globaldrivedev[kMaxDrives];                // its file-system id
extern int globaldrives;                                   // entries filled
extern int DRIVECHOSEN[kDriveSlots];                       // 1: the drive of that menu slot is tested

// Test state, one test at a time.
constexpr uint32_t blocksize = 4096;
constexpr char fillchar = 64;
extern char buf[blocksize];            // transfer buffer, aligned for uncached transfers
extern int nblocks;
extern int filesize;                   // blocks in the test file
extern char thedrive[kDriveRootSize];
// Where the test file goes: the directory asked for on that drive
// (--drive DIR), or the drive's root.
extern char thedir[kDriveRootSize];
// Per drive slot, the directory --drive asked for on it; empty: the root.
extern std::string drive_test_dir[kDriveSlots];
extern uint64_t thedrivedev;           // file-system id of thedrive, from the table (0: not checked)
extern char filename[kDriveRootSize + 16];
extern plat::File* filehandle;
extern int filerror;                   // 0, or the code of the first failure
extern char errorbuf[kDriveRootSize + 100];
extern uint32_t filealign;             // transfer alignment of the open file (1 when cached)
extern bool fileuncached;              // the phase runs with caching off

// loops 0 builds the drive table and the "Test &Drives" submenu; otherwise
// measures every ticked drive with `loops` loops per phase. Returns 0.
int DoDiskBench(int loops);
// Measures every ticked drive; 0 when all were measured, -1 when one failed.
long DoDiskTest(int nloops);

// Fills the drive table from the fixed drives and the submenu from it.
int build_drive_menu();
// The drive table slot whose file system holds `path`, or -1.
int drive_for_path(const char* path);
// Ticks exactly the drives that hold the paths (batch mode's --drive);
// false when a path lies on no listed drive.
// A path that is a directory also becomes the drive's test directory (the
// first one given on a drive).
bool choose_drives_for_paths(const std::vector<std::string>& paths);

// Test-file preparation on `thedrive`, cached and uncached, and its end.
void diskio0();
void diskionocache();
void endtest();

// The timed passes: elapsed clock ticks (microseconds), or all bits set
// at once when a failure is already recorded.
uint32_t diskio1();
uint32_t diskio2();
uint32_t diskio3();
uint32_t diskio4();
// The clock of the passes in microseconds; null: the steady clock. Tests
// put in a clock of their own to fix the measured times.
extern uint64_t (*disk_ticks)();

// A log line that says why caching could not be switched off.
void report_uncached_refusal(const char* why);

// The closing block of one drive from its two rates.
void write_disk_total(const char* drive, double cached, double uncached);
