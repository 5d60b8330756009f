// SPDX-License-Identifier: GPL-3.0-or-later
// The test file of one phase: free space, a unique temporary file on the
// drive, opened through the cache or with caching off; and its removal.
#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <string>

#include "common/failures.h"
#include "common/result_record.h"
#include "common/results_log.h"
#include "disk/disktest.h"
#include "plat/drives.h"
#include "plat/error.h"
#include "plat/files.h"
#include "plat/msgbox.h"

char thedrive[kDriveRootSize];
char thedir[kDriveRootSize];
uint64_t thedrivedev = 0;
char filename[kDriveRootSize + 16];
plat::File* filehandle = nullptr;
int filerror = 0;
char errorbuf[kDriveRootSize + 100];
uint32_t filealign = 1;
bool fileuncached = false;

void report_uncached_refusal(const char* why) {
    char line[kDriveRootSize + 160];
    std::snprintf(line, sizeof line, "Caching cannot be switched off for drive %s: %s", thedrive, why);
    passtring(line);
    record_disk_caching_refused(why);
}

namespace {

void box(const char* caption, plat::Icon icon) { failure_box(errorbuf, caption, icon); }

// A box for a failure that ends the phase; the result record keeps its
// message with the system's reason, taken before the box can change it.
void failure(const char* caption, plat::Icon icon, int code) {
    const uint32_t error = plat::GetLastError();
    record_disk_failure(errorbuf, error != 0 ? plat::ErrorText(error).c_str() : "");
    box(caption, icon);
    filerror = code;
}

// Free space of the drive; false when it cannot be had, or when the mount
// point no longer holds the drive's file system (it was unmounted since
// start-up: the directory left behind belongs to another drive).
bool free_space(const std::string& root, uint64_t* freeBytes, const char** why) {
    if (!plat::GetDiskFreeSpace(root, freeBytes)) return false;
    if (thedrivedev == 0 || plat::FileSystemId(root) == thedrivedev) return true;
    *why = "the drive is no longer mounted there";
    return false;
}

void prepare(bool uncached) {
    filerror = 0;
    filealign = 1;
    fileuncached = uncached;
    filename[0] = '\0';
    // (No error mode to set: Linux shows no dialogs of its own for drives.)
    std::string root = thedir[0] != '\0' ? thedir : thedrive;
    if (root.empty() || root.back() != '/') root += '/';
    uint64_t freeBytes = 0;
    const char* unmounted = nullptr;
    plat::SetLastError(0);  // a reason recorded below is this preparation's own
    if (!free_space(root, &freeBytes, &unmounted)) {
        plat::MessageBeep();
        std::snprintf(errorbuf, sizeof errorbuf, "Error Accessing Drive %s!", root.c_str());
        if (unmounted != nullptr) record_disk_failure(errorbuf, unmounted);
        failure("Disk Exception!", plat::Icon::Exclamation, 12);
        return;
    }
    const uint64_t needed = static_cast<uint64_t>(blocksize) * static_cast<uint64_t>(filesize);
    if (freeBytes < needed) {
        plat::MessageBeep();
        std::snprintf(errorbuf, sizeof errorbuf, "Not even disk space to complete test!");
        box("Disk Exception!", plat::Icon::Stop);
        std::snprintf(errorbuf, sizeof errorbuf, "Space needed %" PRIu64 ", space available %" PRIu64, needed,
                      freeBytes);
        box("Disk Exception!", plat::Icon::Information);
    }
    // The file is created open and kept open for the whole phase: a name in
    // a directory others may write could be swapped for a symlink between
    // a creation and a second open.
    std::string path;
    filehandle = plat::CreateTempFile(thedir[0] != '\0' ? thedir : thedrive, "tempfile", &path);
    if (filehandle != nullptr && path.size() >= sizeof filename) {
        plat::CloseAndDeleteFile(filehandle);  // a directory path this long cannot be kept
        filehandle = nullptr;
    }
    if (filehandle == nullptr) {
        std::snprintf(errorbuf, sizeof errorbuf, "Error writing file to disk %s!", thedrive);
        failure("Disk Exception!", plat::Icon::Exclamation, 1);
        return;
    }
    std::memcpy(filename, path.c_str(), path.size() + 1);
    record_disk_directory(path.substr(0, path.rfind('/') == 0 ? 1 : path.rfind('/')).c_str());
    bool opened = plat::SetFileCaching(filehandle, uncached ? plat::kFileNoBuffering : plat::kFileRandomAccess);
    char why[160] = "";
    if (!opened && uncached && plat::IsDirectIoRefusal(plat::GetLastError()))
        std::snprintf(why, sizeof why, "the file system refuses direct I/O (%s)",
                      plat::ErrorText(plat::GetLastError()).c_str());
    if (opened && uncached &&
        (blocksize % plat::TransferAlignment(filehandle) != 0 || plat::BufferAlignment(filehandle) > blocksize)) {
        // Whole 4096-byte transfers from buf cannot meet what this device asks for.
        std::snprintf(why, sizeof why, "it needs transfers aligned to %u bytes",
                      static_cast<unsigned>(plat::TransferAlignment(filehandle)));
        opened = false;
    }
    if (!opened) {
        std::snprintf(errorbuf, sizeof errorbuf, "Error opening file for read/write!");
        if (why[0] != '\0') record_disk_failure(errorbuf, why);
        failure("File Exception!", plat::Icon::Stop, 2);
        // Say why, rather than let the phase measure the cache.
        if (why[0] != '\0') report_uncached_refusal(why);
        return;  // the file stays open until endtest removes it
    }
    filealign = plat::TransferAlignment(filehandle);
}

}  // namespace

void diskio0() { prepare(false); }

void diskionocache() { prepare(true); }

void endtest() {
    // Closed and removed through the directory it was made in; after a
    // failed creation there is no file, and nothing to complain about.
    if (filehandle != nullptr && !plat::CloseAndDeleteFile(filehandle)) {
        std::snprintf(errorbuf, sizeof errorbuf, "Error deleting file!");
        box("File Exception", plat::Icon::Exclamation);
    }
    filehandle = nullptr;
    filename[0] = '\0';
}
