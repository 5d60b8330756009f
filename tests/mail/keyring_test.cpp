// SPDX-License-Identifier: GPL-3.0-or-later
// The window program's password: typed into the preferences, kept in the
// desktop's key ring (a private gnome-keyring on a private bus, see
// with_private_keyring.sh) or, where no key ring runs, kept for the session
// and asked for in the mail dialog. Either way the mail logs in over
// STARTTLS, and the settings file never holds the password.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "app_fixture.h"
#include "common/settings.h"
#include "mail/mainmail.h"
#include "mail_fixture.h"
#include "plat/dialog.h"
#include "plat/secrets.h"
#include "plat/testing.h"
#include "plat/thread.h"
#include "resources/quobrix/dialogs.h"
#include "resources/quobrix/menu.h"
#include "support/msgbox_recorder.h"
#include "ui/mail_dialog.h"
#include "ui/preferences.h"

namespace fs = std::filesystem;

namespace {

const char* const kPassword = "Ring-pa55word";

// Every file under the settings directory, read whole.
std::string settings_files() {
    std::string all;
    for (const auto& e : fs::recursive_directory_iterator(std::getenv("XDG_CONFIG_HOME"))) {
        if (!e.is_regular_file()) continue;
        std::ifstream in(e.path(), std::ios::binary);
        std::ostringstream s;
        s << in.rdbuf();
        all += s.str();
    }
    return all;
}

class WindowPassword : public ::testing::Test {
protected:
    void SetUp() override {
        docfix::StartFrameOnce();
        docfix::ResetDocument();
        docfix::SetUnsavedLog({"a results line"});
        mailtest::SinkOptions o;
        o.mode = "starttls";
        o.certificate = "good";
        o.auth = std::string("me:") + kPassword;
        sink_ = std::make_unique<mailtest::SmtpSink>(o);
        ASSERT_TRUE(sink_->started());
        mailtest::StoreSettings("localhost:" + std::to_string(sink_->port()), "me@example.org");
    }
    void TearDown() override {
        if (plat::IsDialog(hDlg)) plat::DestroyDialog(hDlg);
        if (plat::IsDialog(hPref)) plat::DestroyDialog(hPref);
    }
    // The preferences set to STARTTLS, user "me" and the password typed.
    static void set_login_in_preferences() {
        docfix::Choose(IDM_PREFERENCES);
        plat::Dialog* p = hPref;
        ASSERT_TRUE(plat::IsDialog(p));
        ASSERT_TRUE(plat::ClickDlgItem(p, IDC_PREF_SECURITY_STARTTLS));
        plat::TypeDlgItemText(p, IDC_PREF_USER, "me");
        plat::TypeDlgItemText(p, IDC_PREF_PASSWORD, kPassword);
        ASSERT_TRUE(plat::ClickDlgItem(p, IDC_OK));
        EXPECT_EQ(SMTPSecurity, 1);
        EXPECT_STREQ(SMTPUser, "me");
    }
    // One mail from the dialog, after `prepare` has looked at it; the mail thread's result.
    template <class F>
    static uint32_t mail_from_dialog(F prepare) {
        docfix::Choose(IDM_MAIL);
        plat::Dialog* d = hDlg;
        if (!plat::IsDialog(d)) return 99;
        plat::TypeDlgItemText(d, IDC_MAIL_TO, "a@example.org");
        prepare(d);
        if (!plat::ClickDlgItem(d, IDC_OK) || hMailThread == nullptr) return 98;
        if (plat::WaitForThread(hMailThread, 180000) != plat::WaitResult::Signaled) return 97;
        uint32_t code = 1;
        plat::GetThreadExitCode(hMailThread, &code);
        return code;
    }
    int logins() const {
        int n = 0;
        for (const std::string& e : sink_->Events()) n += e == "auth PLAIN me ok";
        return n;
    }
    std::unique_ptr<mailtest::SmtpSink> sink_;
};

TEST_F(WindowPassword, KeptInTheKeyRingWhereTheSessionHasOne) {
    if (!plat::SecretStoreRunning()) GTEST_SKIP() << "no Secret Service (run through with_private_keyring.sh)";
    set_login_in_preferences();
    char found[64];
    size_t n = 0;
    ASSERT_TRUE(plat::LookupSecret(SMTPHost, "me", found, sizeof found, &n));
    EXPECT_STREQ(found, kPassword);
    uint32_t code = mail_from_dialog([](plat::Dialog* d) {
        EXPECT_FALSE(plat::IsDlgItemEnabled(d, IDC_MAIL_PASSWORD)) << "nothing to type";
        EXPECT_EQ(plat::GetDlgItemText(d, IDC_MAIL_PASSWORD_NOTE, 100), "The password is kept in the desktop's key ring.");
    });
    EXPECT_EQ(code, 0u);
    EXPECT_TRUE(qbxtest::TakeMessageBoxes().empty());
    EXPECT_EQ(logins(), 1);
    EXPECT_EQ(settings_files().find(kPassword), std::string::npos);
}

TEST_F(WindowPassword, AskedInTheMailDialogAndKeptForTheSessionWithoutAKeyRing) {
    const char* bus = std::getenv("DBUS_SESSION_BUS_ADDRESS");
    const std::string saved = bus != nullptr ? bus : "";
    unsetenv("DBUS_SESSION_BUS_ADDRESS");
    set_login_in_preferences();
    for (int mail = 1; mail <= 2; ++mail) {
        SCOPED_TRACE(mail);
        uint32_t code = mail_from_dialog([](plat::Dialog* d) {
            EXPECT_TRUE(plat::IsDlgItemEnabled(d, IDC_MAIL_PASSWORD));
            EXPECT_EQ(plat::GetDlgItemText(d, IDC_MAIL_PASSWORD_NOTE, 100),
                      "No key ring here: the password is kept until Quobrix ends.");
            EXPECT_EQ(plat::GetDlgItemText(d, IDC_MAIL_PASSWORD, 100), kPassword) << "the session's password";
        });
        EXPECT_EQ(code, 0u);
        EXPECT_EQ(logins(), mail);
    }
    // A field emptied by the user: the mail is refused before connecting.
    uint32_t code = mail_from_dialog([](plat::Dialog* d) { plat::TypeDlgItemText(d, IDC_MAIL_PASSWORD, ""); });
    EXPECT_EQ(code, 0xFFFFFFFFu);
    auto boxes = qbxtest::TakeMessageBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(mailtest::Describe(boxes[0]),
              "The login to the mail server needs a password: the mail was not sent | Mail Exception | stop");
    EXPECT_EQ(settings_files().find(kPassword), std::string::npos);
    if (!saved.empty()) setenv("DBUS_SESSION_BUS_ADDRESS", saved.c_str(), 1);
}

}  // namespace
