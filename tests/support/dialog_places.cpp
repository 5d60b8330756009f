// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/dialog_places.h"

#include <gtest/gtest.h>

namespace qbxtest {

// Scales each place from dialog units to pixels by the dialog's own base units and compares the
// result with the control's real rectangle.
void ExpectDialogPlaces(plat::Dialog* d, std::initializer_list<DialogPlace> places) {
    plat::Size base = plat::GetDialogBaseUnits(d);
    plat::Size client = plat::GetDialogClientSize(d);
    for (const DialogPlace& p : places) {
        SCOPED_TRACE(p.id);
        plat::Rect r = plat::GetDlgItemRect(d, p.id);
        // Dividing by 4.0 keeps the fraction: x 7 at base width 6 gives 10.5, so 10 and 11 both
        // pass.
        EXPECT_NEAR(r.left, p.x * base.cx / 4.0, 0.5);
        EXPECT_NEAR(r.top, p.y * base.cy / 8.0, 0.5);
        EXPECT_NEAR(r.width(), p.cx * base.cx / 4.0, 0.5);
        EXPECT_NEAR(r.height(), p.cy * base.cy / 8.0, 0.5);
        EXPECT_LE(r.right, client.cx);
        EXPECT_LE(r.bottom, client.cy);
        if (p.text != nullptr) {
            EXPECT_EQ(plat::GetDlgItemText(d, p.id, 100), p.text);
        }
    }
}

}  // namespace qbxtest
