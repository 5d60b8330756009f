// SPDX-License-Identifier: GPL-3.0-or-later
// The drive table and the "Test &Drives" submenu built from the machine's
// mounts, and choosing drives by path as batch mode does.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "disk_fixture.h"
#include "plat/drives.h"
#include "plat/menu.h"
#include "resources/quobrix/menu.h"
#include "scratch_fs.h"

using disktest::ScratchFs;

TEST_F(DiskTest, DriveMenuTicksTheFirstDriveAndListsLaterOnesAboveIt) {
    ScratchFs a("menu-a");
    SKIP_UNLESS_MOUNTED(a);
    ScratchFs b("menu-b");
    SKIP_UNLESS_MOUNTED(b);
    plat::Menu* menu = plat::LoadMenu(kMainMenu, kMainMenuRows);
    ASSERT_NE(menu, nullptr);
    plat::Menu* saved = hMenu;
    hMenu = menu;
    for (int& chosen : DRIVECHOSEN) chosen = 0;
    EXPECT_EQ(DoDiskBench(0), 0);
    hMenu = saved;

    ASSERT_GE(globaldrives, 2);
    EXPECT_EQ(DRIVECHOSEN[0], 1);
    for (int k = 1; k < kDriveSlots; ++k) EXPECT_EQ(DRIVECHOSEN[k], 0);
    const int ka = drive_for_path(a.dir().c_str()), kb = drive_for_path(b.dir().c_str());
    ASSERT_GE(ka, 0);
    EXPECT_EQ(kb, ka + 1);  // in mount order
    EXPECT_EQ(globaldrivechar[ka], a.dir());
    EXPECT_EQ(globaldrivedev[ka], plat::FileSystemId(a.dir()));
    // Item 116 is the first drive, ticked; every later one is inserted
    // before it, unticked, so the first drive ends up last.
    std::vector<int> ids;
    for (int k = 1; k < globaldrives; ++k) ids.push_back(IDM_DRIVE_FIRST + k);
    ids.push_back(IDM_DRIVE_FIRST);
    EXPECT_EQ(plat::SubmenuItemIds(menu, IDM_DRIVE_FIRST), ids);
    for (int k = 0; k < globaldrives; ++k) {
        EXPECT_EQ(plat::GetMenuItemText(menu, IDM_DRIVE_FIRST + k), std::string("Test Drive ") + globaldrivechar[k]);
        EXPECT_EQ(plat::IsMenuItemChecked(menu, IDM_DRIVE_FIRST + k), k == 0);
    }
    plat::DestroyMenu(menu);
}

TEST_F(DiskTest, DrivesChosenByAnyPathOnThem) {
    ScratchFs a("pick-a");
    SKIP_UNLESS_MOUNTED(a);
    ScratchFs b("pick-b");
    SKIP_UNLESS_MOUNTED(b);
    DoDiskBench(0);
    const int ka = drive_for_path(a.dir().c_str()), kb = drive_for_path(b.dir().c_str());
    ASSERT_GE(ka, 0);
    ASSERT_GE(kb, 0);
    EXPECT_EQ(drive_for_path((b.dir() + "/lost+found").c_str()), kb);
    EXPECT_EQ(drive_for_path("/proc/self"), -1);
    EXPECT_EQ(drive_for_path((a.dir() + "/missing").c_str()), -1);

    EXPECT_TRUE(choose_drives_for_paths({b.dir() + "/lost+found"}));
    for (int k = 0; k < kDriveSlots; ++k) EXPECT_EQ(DRIVECHOSEN[k], k == kb ? 1 : 0);
    EXPECT_FALSE(choose_drives_for_paths({a.dir(), "/proc"}));
    for (int k = 0; k < kDriveSlots; ++k) EXPECT_EQ(DRIVECHOSEN[k], k == ka ? 1 : 0);

    // Batch mode's requests replace the ticks when the test runs.
    for (int& chosen : DRIVECHOSEN) chosen = 1;
    batch_drive_requests = {b.dir()};
    clear_log();
    EXPECT_EQ(DoDiskTest(1), 0);
    ASSERT_EQ(num, 10);
    EXPECT_EQ(std::string(szGreeting[2]).substr(std::string(szGreeting[2]).size() - b.dir().size()), b.dir());
}
