// SPDX-License-Identifier: GPL-3.0-or-later
// The preferences dialog: its resource, what it shows on opening, the
// switches changing at once, and what OK and Cancel leave in the store.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "app_fixture.h"
#include "common/settings.h"
#include "mail/settings_store.h"
#include "plat/dialog.h"
#include "plat/help.h"
#include "plat/settings.h"
#include "plat/testing.h"
#include "resources/quobrix/dialogs.h"
#include "resources/quobrix/menu.h"
#include "support/dialog_places.h"
#include "support/msgbox_recorder.h"
#include "results/store_link.h"
#include "ui/frame.h"
#include "ui/preferences.h"

using docfix::Choose;

namespace {

// Opens the preferences dialog by its menu command, works its controls and compares the places
// where a setting can live: the dialog's fields, the global variables and the settings store.
// SetUp blanks the variables without writing them, and a test then presets the variables, the
// store or both. To show that something was really stored, the tests blank the variables and load
// them again with GetRegEntry, since the variables alone would prove nothing. TearDown closes only
// the dialog in hPref, so a test that opens a second one has to end the first itself.
class Preferences : public ::testing::Test {
protected:
    void SetUp() override {
        docfix::StartFrameOnce();
        docfix::ResetDocument();
        store("", "", 0, 0, false);
    }
    void TearDown() override {
        if (plat::IsDialog(hPref)) plat::DestroyDialog(hPref);
        plat::ShowHelp(nullptr, "QUOBRIX.HLP", plat::HelpCommand::Quit);
    }
    // Sets the variables, and with `write` stores them too.
    static void store(const char* host, const char* sender, int multi, int longTest, bool write) {
        std::strcpy(SMTPHost, host);
        std::strcpy(Sender, sender);
        valueyesno = multi;
        valuelongtest = longTest;
        if (write) {
            // Zero means success. A failed ASSERT leaves only this helper, and the calling test
            // goes on.
            ASSERT_EQ(CreateRegEntry(), 0);
        }
    }
    static plat::Dialog* open() {
        Choose(IDM_PREFERENCES);
        return hPref;
    }
    // The radio buttons as (multi Yes, multi No, long Yes, long No).
    static std::string radios(plat::Dialog* d) {
        std::string s;
        // The order fixes the digits: "1001" is multi-thread Yes and long test No.
        for (int id : {IDC_PREF_MULTI_YES, IDC_PREF_MULTI_NO, IDC_PREF_LONG_YES, IDC_PREF_LONG_NO})
            s += plat::IsDlgButtonChecked(d, id) ? '1' : '0';
        return s;
    }
};

TEST_F(Preferences, BuiltFromItsResourceInDialogUnitsOfItsFont) {
    plat::Dialog* d = open();
    ASSERT_TRUE(plat::IsDialog(d));
    EXPECT_EQ(plat::GetDialogCaption(d), "Preferences");
    plat::Size base = plat::GetDialogBaseUnits(d);
    // An 8-point face: a few pixels wide, about a dozen high.
    EXPECT_GE(base.cx, 4);
    EXPECT_LE(base.cx, 9);
    EXPECT_GE(base.cy, 9);
    EXPECT_LE(base.cy, 16);
    qbxtest::ExpectDialogPlaces(d, {
        {IDC_PREF_SERVER, 71, 25, 167, 11, nullptr}, {IDC_PREF_SENDER, 71, 44, 167, 11, nullptr},
        {IDC_PREF_MULTI_YES, 148, 66, 30, 12, "Yes"}, {IDC_PREF_MULTI_NO, 102, 66, 30, 12, "No"},
        {IDC_PREF_LONG_YES, 148, 82, 30, 12, "Yes"},  {IDC_PREF_LONG_NO, 102, 82, 30, 12, "No"},
        {IDC_PREF_SECURITY_NONE, 71, 99, 40, 12, "None"}, {IDC_PREF_SECURITY_STARTTLS, 115, 99, 55, 12, "STARTTLS"},
        {IDC_PREF_SECURITY_TLS, 174, 99, 40, 12, "TLS"},  {IDC_PREF_USER, 71, 117, 167, 11, nullptr},
        {IDC_PREF_PASSWORD, 71, 133, 167, 11, nullptr},   {IDC_PREF_PASSWORD_NOTE, 12, 149, 226, 16, nullptr},
        {IDC_PREF_STORE, 71, 168, 167, 11, nullptr},
        {IDC_OK, 11, 188, 50, 14, "OK"},               {IDC_CANCEL, 84, 188, 50, 14, "Cancel"},
        {IDC_HELP, 157, 188, 50, 14, "Help"},
    });
}

TEST_F(Preferences, OpensShowingTheStoredSettings) {
    store("smtp.example.org", "me@example.org", 1, 0, true);
    // These are the opposite of the stored switches, so a dialog filled from memory would read
    // "0110" instead of the expected "1001".
    store("", "", 0, 1, false);  // what memory held before does not count
    std::strcpy(theserver, "stale");
    plat::Dialog* d = open();
    EXPECT_EQ(plat::GetDlgItemText(d, IDC_PREF_SERVER, 100), "smtp.example.org");
    EXPECT_EQ(plat::GetDlgItemText(d, IDC_PREF_SENDER, 100), "me@example.org");
    EXPECT_EQ(radios(d), "1001");
    // Filling the fields reported them, so OK keeps them untouched.
    EXPECT_STREQ(theserver, "smtp.example.org");
    EXPECT_STREQ(theusername, "me@example.org");
    plat::ClickDlgItem(d, IDC_OK);
    EXPECT_FALSE(plat::IsDialog(d));
    // Blanked without writing, so the values checked below can only come from the store.
    store("", "", 0, 0, false);
    ASSERT_EQ(GetRegEntry(), 0);
    EXPECT_STREQ(SMTPHost, "smtp.example.org");
    EXPECT_STREQ(Sender, "me@example.org");
    EXPECT_EQ(valueyesno, 1);
}

TEST_F(Preferences, ASwitchThatIsNotOneShowsNoAndBecomesZero) {
    store("", "", 5, 7, false);  // nothing stored: the variables stand
    plat::Dialog* d = open();
    // 5 and 7 are neither 0 nor 1. Both pairs show No, and opening the dialog alone already sets
    // the variables to 0.
    EXPECT_EQ(radios(d), "0101");
    EXPECT_EQ(valueyesno, 0);
    EXPECT_EQ(valuelongtest, 0);
}

TEST_F(Preferences, RadioButtonsChangeTheSwitchesAtOnceAndCancelStoresNothing) {
    store("smtp.example.org", "me@example.org", 0, 0, true);
    plat::Dialog* d = open();
    ASSERT_TRUE(plat::ClickDlgItem(d, IDC_PREF_LONG_YES));
    EXPECT_EQ(valuelongtest, 1);
    // Both switches start at No, "0101"; the click changes only the last two digits.
    EXPECT_EQ(radios(d), "0110") << "the other group keeps its choice";
    ASSERT_TRUE(plat::ClickDlgItem(d, IDC_PREF_MULTI_YES));
    EXPECT_EQ(valueyesno, 1);
    EXPECT_EQ(radios(d), "1010");
    plat::ClickDlgItem(d, IDC_CANCEL);
    EXPECT_FALSE(plat::IsDialog(d));
    EXPECT_EQ(valuelongtest, 1) << "Cancel does not undo";

    // The next New Test reads the store first and runs with the old value.
    docfix::QuickNewTest();
    Choose(IDM_RUNALL);
    qbxtest::TakeMessageBoxes();
    // The click had set this to 1. The 0 comes from the store, which Cancel left alone.
    EXPECT_EQ(valuelongtest, 0);
    EXPECT_EQ(valueyesno, 0);
}

TEST_F(Preferences, OkStoresWhatWasTypedAndChosen) {
    plat::Dialog* d = open();
    ASSERT_TRUE(plat::TypeDlgItemText(d, IDC_PREF_SERVER, "mail.example.net"));
    ASSERT_TRUE(plat::TypeDlgItemText(d, IDC_PREF_SENDER, "bench@example.net"));
    plat::ClickDlgItem(d, IDC_PREF_MULTI_YES);
    ASSERT_TRUE(plat::PressDialogKey(d, plat::DialogKey::Enter));  // the default button is OK
    EXPECT_FALSE(plat::IsDialog(d));
    EXPECT_STREQ(SMTPHost, "mail.example.net");
    EXPECT_TRUE(qbxtest::TakeMessageBoxes().empty());

    plat::SettingsKey* key = plat::OpenSettingsKey("Shareware", "Quobrix", plat::SettingsAccess::Read);
    ASSERT_NE(key, nullptr);
    // Larger than the value needs, so that len shows the stored size and not the limit of the
    // buffer.
    unsigned char buf[8] = {};
    size_t len = 0;
    ASSERT_TRUE(plat::ReadSetting(key, "YesNoValue", buf, sizeof buf, &len));
    plat::CloseSettingsKey(key);
    EXPECT_EQ(len, 2u);
    // The switch is kept as two bytes with the low one first, so 1 is stored as 1, 0.
    EXPECT_EQ(buf[0], 1);
    EXPECT_EQ(buf[1], 0);

    store("", "", 0, 0, false);
    ASSERT_EQ(GetRegEntry(), 0);
    EXPECT_STREQ(Sender, "bench@example.net");
    EXPECT_EQ(valueyesno, 1);
    EXPECT_EQ(valuelongtest, 0);
}

// The shared store's address: shown as stored, kept at OK, emptied to none;
// one that carries a password is refused with the reason, stored nowhere,
// and the dialog stays open.
TEST_F(Preferences, TheStoresAddressIsKeptUnlessItCarriesAPassword) {
    ASSERT_TRUE(keep_store_address("postgresql://bench@db.example.org/quobrix"));
    plat::Dialog* d = open();
    EXPECT_EQ(plat::GetDlgItemText(d, IDC_PREF_STORE, 200), "postgresql://bench@db.example.org/quobrix");
    ASSERT_TRUE(plat::TypeDlgItemText(d, IDC_PREF_STORE, "postgresql://bench:hunter2@db.example.org/quobrix"));
    plat::ClickDlgItem(d, IDC_OK);
    EXPECT_TRUE(plat::IsDialog(d)) << "a refused address keeps the dialog open";
    const auto boxes = qbxtest::TakeMessageBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].caption, "Preferences");
    EXPECT_NE(boxes[0].text.find("carries a password"), std::string::npos) << boxes[0].text;
    EXPECT_EQ(boxes[0].text.find("hunter2"), std::string::npos) << "the password is never shown";
    EXPECT_EQ(stored_store_address(), "postgresql://bench@db.example.org/quobrix");
    ASSERT_TRUE(plat::TypeDlgItemText(d, IDC_PREF_STORE, "postgresql://lab@db2.example.org/runs"));
    plat::ClickDlgItem(d, IDC_OK);
    EXPECT_FALSE(plat::IsDialog(d));
    EXPECT_EQ(stored_store_address(), "postgresql://lab@db2.example.org/runs");
    d = open();
    ASSERT_TRUE(plat::TypeDlgItemText(d, IDC_PREF_STORE, ""));
    plat::ClickDlgItem(d, IDC_OK);
    EXPECT_EQ(stored_store_address(), "");
    EXPECT_TRUE(qbxtest::TakeMessageBoxes().empty());
}

TEST_F(Preferences, FieldsAreReadWithTheirHundredByteLimit) {
    plat::Dialog* d = open();
    plat::TypeDlgItemText(d, IDC_PREF_SERVER, std::string(150, 's'));
    // Of the 150 characters typed, 99 and the terminator fit into 100 bytes. The variable already
    // has them before OK is clicked.
    EXPECT_EQ(std::strlen(theserver), 99u);
    plat::ClickDlgItem(d, IDC_OK);
    EXPECT_EQ(std::string(SMTPHost), std::string(99, 's'));
}

TEST_F(Preferences, EscapeAndTheCloseBoxCloseWithoutStoring) {
    for (int way = 0; way < 2; ++way) {
        SCOPED_TRACE(way == 0 ? "Escape" : "close box");
        plat::Dialog* d = open();
        plat::TypeDlgItemText(d, IDC_PREF_SERVER, "not stored");
        if (way == 0) plat::PressDialogKey(d, plat::DialogKey::Escape);
        else plat::ClickDialogCloseBox(d);
        EXPECT_FALSE(plat::IsDialog(d));
        // 12 is what GetRegEntry returns while nothing is stored; had either way of closing
        // written the settings, it would return 0. The second round relies on the first having
        // stored nothing.
        EXPECT_EQ(GetRegEntry(), 12);
    }
}

TEST_F(Preferences, HelpButtonOpensItsPageAndEachCommandANewDialog) {
    plat::Dialog* first = open();
    plat::Dialog* second = open();
    EXPECT_NE(first, second);
    // A second command does not reuse the open dialog: hPref moves on to the new one, and the
    // first stays open.
    EXPECT_EQ(hPref, second);
    EXPECT_TRUE(plat::IsDialog(first));
    ASSERT_TRUE(plat::ClickDlgItem(second, IDC_HELP));
    EXPECT_EQ(plat::HelpWindowPage(), "preferences.md");
    EXPECT_TRUE(plat::IsDialog(second));
    // hPref names the second dialog, so TearDown would not close this one.
    plat::DestroyDialog(first);
}

}  // namespace
