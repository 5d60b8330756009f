// SPDX-License-Identifier: GPL-3.0-or-later
// The drive table and the "Test &Drives" submenu, built once at start-up,
// and the choice of drives by path (batch mode's --drive).
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "common/frame_state.h"
#include "common/results_log.h"
#include "disk/disktest.h"
#include "plat/drives.h"
#include "plat/menu.h"
#include "plat/window.h"
#include "resources/quobrix/menu.h"

// Collects the fixed drives into parallel arrays, mirrors them in the menu and later maps paths
// back to them by file-system id. One slot number ties it together: it indexes the root, the id,
// the tick and the test directory, and is the offset of the menu id. build_drive_menu has to run
// before paths are looked up, because the lookup sees only the slots it filled.
char globaldrivechar[kMaxDrives][kDriveRootSize];
uint64_t globaldrivedev[kMaxDrives];
int globaldrives = 0;
int DRIVECHOSEN[kDriveSlots] = {};

namespace {

// Until the increment at the end, globaldrives is the slot being filled. A root of kDriveRootSize
// characters or more is skipped, as its terminator would not fit.
void add_fixed_drive(const plat::Drive& d) {
    // Only ten drives can be ticked (ids 116 to 125): later ones are not listed.
    if (globaldrives >= kDriveSlots || d.root.size() >= static_cast<size_t>(kDriveRootSize)) return;
    std::string text = "Test Drive " + d.root;
    if (hMenu != nullptr) {
        // The first drive takes over the item already in the menu, and its check mark matches the
        // tick build_drive_menu gives slot 0. The third drive gets IDM_DRIVE_FIRST + 2.
        if (globaldrives == 0) {
            plat::ModifyMenuItem(hMenu, IDM_DRIVE_FIRST, IDM_DRIVE_FIRST, text);
            plat::CheckMenuItem(hMenu, IDM_DRIVE_FIRST, true);
        } else {
            plat::InsertMenuItem(hMenu, IDM_DRIVE_FIRST, IDM_DRIVE_FIRST + globaldrives, text, 0);
        }
    }
    if (hGlobalWnd != nullptr) {
        plat::DrawMenuBar(hGlobalWnd);
        plat::UpdateWindow(hGlobalWnd);
    }
    std::memcpy(globaldrivechar[globaldrives], d.root.c_str(), d.root.size() + 1);
    globaldrivedev[globaldrives] = d.device;
    ++globaldrives;
}

}  // namespace

int build_drive_menu() {
    globaldrives = 0;
    DRIVECHOSEN[0] = 1;
    for (const plat::Drive& d : plat::ListDrives()) {
        switch (d.type) {
            case plat::DriveType::Unknown:
                passtring("Can't determine disk drives");
                break;
            case plat::DriveType::NoRootDir:
                passtring("root directory doesn't exist");
                break;
            case plat::DriveType::Fixed:
                add_fixed_drive(d);
                break;
            default:  // removable, remote, optical and RAM drives are not tested
                break;
        }
    }
    return 0;
}

int drive_for_path(const char* path) {
    uint64_t fs = plat::FileSystemId(path);
    // Id 0 stands for no answer and must not reach the loop, where it could equal a stored 0.
    if (fs == 0) return -1;
    // If two listed drives share an id, the lower slot wins.
    for (int k = 0; k < globaldrives && k < kDriveSlots; ++k)
        if (globaldrivedev[k] == fs) return k;
    return -1;
}

std::string drive_test_dir[kDriveSlots];

bool choose_drives_for_paths(const std::vector<std::string>& paths) {
    // Clears the default tick of slot 0 too, so that only drives named by a path are tested.
    for (int& chosen : DRIVECHOSEN) chosen = 0;
    for (std::string& dir : drive_test_dir) dir.clear();
    bool all = true;
    for (const std::string& p : paths) {
        int k = drive_for_path(p.c_str());
        if (k < 0) {
            all = false;
            continue;
        }
        // The tick is read before it is set below, so only the first path on a drive can name its
        // directory: with two directories on one drive, the second changes nothing.
        if (DRIVECHOSEN[k] != 1 && plat::IsDirectory(p) && p.size() < kDriveRootSize) drive_test_dir[k] = p;
        DRIVECHOSEN[k] = 1;
    }
    return all;
}
