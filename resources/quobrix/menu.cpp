// SPDX-License-Identifier: GPL-3.0-or-later
#include "resources/quobrix/menu.h"

using plat::MenuEntry;

// The tree is written flat: a Popup row opens a level and the next unmatched EndPopup closes it,
// so the two must stay paired. Test Drives lies inside Options, which is why two EndPopup rows
// follow each other there. Close, Save, Save as, Mail and Print begin grey. What follows a \t is
// part of the item's text; the row has no field for a key.
const plat::MenuResource kMainMenu[] = {
    {MenuEntry::Popup, 0, "&File", 0},
    {MenuEntry::Item, IDM_NEW, "&New Test", 0},
    {MenuEntry::Item, IDM_OPEN, "&Open...", 0},
    {MenuEntry::Item, IDM_CLOSE, "&Close", plat::kMenuGrey},
    {MenuEntry::Item, IDM_SAVE, "&Save", plat::kMenuGrey},
    {MenuEntry::Item, IDM_SAVEAS, "Save &as...", plat::kMenuGrey},
    {MenuEntry::Separator, 0, nullptr, 0},
    {MenuEntry::Item, IDM_MAIL, "&Mail", plat::kMenuGrey},
    {MenuEntry::Item, IDM_PRINT, "&Print...", plat::kMenuGrey},
    {MenuEntry::Item, IDM_PRINTSETUP, "P&rinter setup...", 0},
    {MenuEntry::Separator, 0, nullptr, 0},
    {MenuEntry::Item, IDM_EXIT, "E&xit", 0},
    {MenuEntry::EndPopup, 0, nullptr, 0},
    {MenuEntry::Popup, 0, "&Options", 0},
    {MenuEntry::Item, IDM_PREFERENCES, "Pr&eferences", 0},
    {MenuEntry::Item, IDM_COMPARISONS, "&Result Comparisons", 0},
    {MenuEntry::Separator, 0, nullptr, 0},
    {MenuEntry::Item, IDM_RUNALL, "Run All Tests", 0},
    {MenuEntry::Item, IDM_RUNCPU, "Run CPU Test", 0},
    {MenuEntry::Item, IDM_RUNDISK, "Run Disk Test", 0},
    {MenuEntry::Item, IDM_RUNVIDEO, "Run Video Test", 0},
    {MenuEntry::Popup, 0, "Test &Drives", 0},
    {MenuEntry::Item, IDM_DRIVE_FIRST, "&Item", 0},
    {MenuEntry::EndPopup, 0, nullptr, 0},
    {MenuEntry::EndPopup, 0, nullptr, 0},
    {MenuEntry::Popup, 0, "&Help", 0},
    {MenuEntry::Item, IDM_HELPINDEX, "&Index\tF1", 0},
    {MenuEntry::Item, IDM_USINGHELP, "&Using help", 0},
    {MenuEntry::Separator, 0, nullptr, 0},
    {MenuEntry::Item, IDM_ABOUT, "&About...", 0},
    {MenuEntry::EndPopup, 0, nullptr, 0},
    // After every other item, so that none moves.
    {MenuEntry::Popup, 0, "Hi&story", 0},
    {MenuEntry::Item, IDM_HISTORY, "&Stored Runs...\tCtrl+H", 0},
    {MenuEntry::EndPopup, 0, nullptr, 0},
};
// Counted here, where the array's bound is known; the header declares it without one, so sizeof
// cannot be used there.
const size_t kMainMenuRows = sizeof kMainMenu / sizeof kMainMenu[0];
