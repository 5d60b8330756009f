// SPDX-License-Identifier: GPL-3.0-or-later
// The settings store over real settings files in a private config directory.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "common/settings.h"
#include "mail/settings_store.h"
#include "plat/settings.h"
#include "plat/testing.h"
#include "support/msgbox_recorder.h"
#include "temp_files.h"

namespace fs = std::filesystem;
using docfix::ReadBytes;
using docfix::WriteBytes;

namespace {

// The four globals SMTPHost, Sender, valueyesno and valuelongtest are what CreateRegEntry stores
// and what GetRegEntry fills. The tests therefore set them, call one of the two, and before
// reading back change them again, so that a value left over in memory cannot pass for a loaded
// one. Both work on the file under the fresh config home made for each test.
class SettingsStore : public ::testing::Test {
protected:
    void SetUp() override {
        configHome = docfix::FreshConfigHome();
        file = configHome / "Shareware" / "Quobrix.conf";
        set_values("", "", 0, 0);
        // Taking the boxes also empties the recorder, so later counts cover only what this test
        // raised.
        qbxtest::TakeMessageBoxes();
    }
    // The forced failure outlives a single call, so it is cleared here too, and a test that ends
    // early cannot pass it on to the next.
    void TearDown() override { plat::FailSettingsWrites(""); }

    // The texts are copied without a length check, so host and sender must fit their global
    // buffers with the terminator.
    static void set_values(const char* host, const char* sender, int multi, int longTest) {
        std::strcpy(SMTPHost, host);
        std::strcpy(Sender, sender);
        valueyesno = multi;
        valuelongtest = longTest;
    }
    // The raw bytes a reader of the stored value gets; "<missing>" if none.
    static std::string stored(const char* name) {
        // Opens the key itself rather than going through GetRegEntry, so a test sees the stored
        // bytes and not what the reader makes of them.
        plat::SettingsKey* key = plat::OpenSettingsKey("Shareware", "Quobrix", plat::SettingsAccess::Read);
        if (key == nullptr) return "<no key>";
        char buf[512];
        size_t len = 0;
        bool ok = plat::ReadSetting(key, name, buf, sizeof buf, &len);
        plat::CloseSettingsKey(key);
        // Built from the reported length because the values contain zero bytes, which would
        // otherwise end the string early.
        return ok ? std::string(buf, len) : "<missing>";
    }
    // Leaves the store as an interrupted save would: LongTestValue is never written, and
    // YesNoValue only on request. Values already in the file stay, so a second call adds to the
    // first.
    static void write_partial(bool withYesNo) {
        plat::SettingsKey* key = plat::OpenSettingsKey("Shareware", "Quobrix", plat::SettingsAccess::Write);
        ASSERT_NE(key, nullptr);
        plat::WriteSettingString(key, "SMTP server", "smtp.example.org");
        plat::WriteSettingString(key, "Sender", "me@example.org");
        unsigned char one[2] = {1, 0};
        if (withYesNo) plat::WriteSettingBytes(key, "YesNoValue", one, 2);
        plat::CloseSettingsKey(key);
    }

    fs::path configHome, file;
};

TEST_F(SettingsStore, FirstStartHasNoKey) {
    set_values("keep", "keep", 1, 1);
    EXPECT_EQ(GetRegEntry(), 12);
    EXPECT_STREQ(SMTPHost, "keep");
    EXPECT_EQ(valueyesno, 1);
    // Reading must not create the settings file as a side effect.
    EXPECT_FALSE(fs::exists(file));
    EXPECT_TRUE(qbxtest::TakeMessageBoxes().empty());
}

TEST_F(SettingsStore, RoundTripStoresTextsWithTerminatorAndSwitchesAsTwoBytes) {
    set_values("smtp.example.org", "me@example.org", 1, 0);
    ASSERT_EQ(CreateRegEntry(), 0);
    EXPECT_TRUE(qbxtest::TakeMessageBoxes().empty());
    EXPECT_TRUE(fs::is_regular_file(file));
    // The count covers 16 characters and the terminator; without it the expected string would stop
    // before the zero and the comparison would fail.
    EXPECT_EQ(stored("SMTP server"), std::string("smtp.example.org\0", 17));
    EXPECT_EQ(stored("Sender"), std::string("me@example.org\0", 15));
    EXPECT_EQ(stored("YesNoValue"), std::string("\x01\x00", 2));
    EXPECT_EQ(stored("LongTestValue"), std::string("\x00\x00", 2));

    // Each global now differs from its stored value, so the checks below pass only if all four
    // were really loaded.
    set_values("", "", 0, 1);
    ASSERT_EQ(GetRegEntry(), 0);
    EXPECT_STREQ(SMTPHost, "smtp.example.org");
    EXPECT_STREQ(Sender, "me@example.org");
    EXPECT_EQ(valueyesno, 1);
    EXPECT_EQ(valuelongtest, 0);
}

TEST_F(SettingsStore, MissingValueStopsReadingButKeepsEarlierValues) {
    write_partial(false);
    set_values("", "", 1, 1);
    EXPECT_EQ(GetRegEntry(), 12);
    EXPECT_STREQ(SMTPHost, "smtp.example.org");
    EXPECT_STREQ(Sender, "me@example.org");
    EXPECT_EQ(valueyesno, 1);  // not touched: reading stopped before it

    write_partial(true);  // now only LongTestValue is missing
    // Zero here makes the stored 1 visible once reading gets as far as this value.
    valueyesno = 0;
    EXPECT_EQ(GetRegEntry(), 12);
    EXPECT_EQ(valueyesno, 1);
    EXPECT_EQ(valuelongtest, 1);
}

TEST_F(SettingsStore, DamagedValuesAreRefused) {
    struct Case {
        const char* what;
        const char* name;
        std::string bytes;  // empty: store the text instead
        const char* text;
    };
    // Each entry breaks one rule: 2 fits in two bytes but is neither 0 nor 1; the five bytes start
    // like a valid 1 but have the wrong length; the text has the wrong form for a switch. The last
    // entry has neither bytes nor text, which selects the 300-character server name written below.
    const Case cases[] = {
        {"switch of 2", "YesNoValue", std::string("\x02\x00", 2), nullptr},
        {"switch of five bytes", "YesNoValue", std::string("\x01\x00\x00\x00\x00", 5), nullptr},
        {"switch stored as text", "LongTestValue", "", "1"},
        {"server longer than its buffer", "SMTP server", "", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        set_values("smtp.example.org", "me@example.org", 0, 0);
        // Rewrites all four values, so the damage of the previous case is gone and exactly one
        // value is bad at a time.
        ASSERT_EQ(CreateRegEntry(), 0);
        plat::SettingsKey* key = plat::OpenSettingsKey("Shareware", "Quobrix", plat::SettingsAccess::Write);
        ASSERT_NE(key, nullptr);
        if (!c.bytes.empty()) plat::WriteSettingBytes(key, c.name, c.bytes.data(), c.bytes.size());
        else if (c.text != nullptr) plat::WriteSettingString(key, c.name, c.text);
        else plat::WriteSettingString(key, c.name, std::string(300, 'h'));
        plat::CloseSettingsKey(key);

        set_values("x", "y", 1, 1);
        EXPECT_EQ(GetRegEntry(), 12);
        // A refused switch keeps the variable's value; no garbage leaks in.
        EXPECT_TRUE(valueyesno == 0 || valueyesno == 1);
        EXPECT_TRUE(valuelongtest == 0 || valuelongtest == 1);
        // A terminator must lie inside the buffer even after the overlong name; 300 characters
        // copied blindly would fail this.
        EXPECT_LT(std::strlen(SMTPHost), sizeof SMTPHost);
    }
}

TEST_F(SettingsStore, CorruptOrOversizedFilesReadAsNoKeyAndAreSetAsideOnWrite) {
    fs::create_directories(file.parent_path());
    const char raw[] = "[General\n\x00\x01\xff garbage";
    // Well formed, with all four values, but far beyond any settings file.
    std::string huge = "[General]\nSMTP server=big\nSender=big\nYesNoValue=@ByteArray(\\x1\\0)\n"
                       "LongTestValue=@ByteArray(\\0\\0)\n";
    while (huge.size() < (1u << 20)) huge += "; padding padding padding padding padding padding\n";
    struct Case {
        const char* what;
        std::string bytes;
    };
    // Subtracting 1 drops only the literal's own terminator; the zero byte in the middle stays
    // part of the damage. The other file has at least 1,048,576 bytes and valid values, so only
    // its size can be the reason for refusing it.
    const Case cases[] = {{"damaged bytes", std::string(raw, sizeof raw - 1)}, {"oversized", huge}};
    std::string previous;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Replaces the good file that the previous pass saved.
        WriteBytes(file, c.bytes);
        set_values("keep", "keep", 1, 0);
        EXPECT_EQ(GetRegEntry(), 12);
        EXPECT_STREQ(SMTPHost, "keep");

        set_values("smtp.example.org", "me@example.org", 0, 1);
        EXPECT_EQ(CreateRegEntry(), 0);
        EXPECT_TRUE(qbxtest::TakeMessageBoxes().empty());
        EXPECT_EQ(ReadBytes(file.string() + ".corrupt"), c.bytes);  // kept for the user
        // The one set aside before stays as well, one generation older.
        if (!previous.empty()) {
            // Reached on the second pass only: the oversized file is then in .corrupt and the
            // damaged bytes have moved to .corrupt.old.
            EXPECT_EQ(ReadBytes(file.string() + ".corrupt.old"), previous);
        }
        set_values("", "", 1, 0);
        EXPECT_EQ(GetRegEntry(), 0);
        EXPECT_STREQ(SMTPHost, "smtp.example.org");
        EXPECT_EQ(valuelongtest, 1);
        previous = c.bytes;
    }
}

TEST_F(SettingsStore, KeyThatCannotBeCreated) {
    // A plain file where the key's directory belongs stops even root.
    WriteBytes(configHome / "Shareware", "not a directory");
    // CreateRegEntry returns 10 when the key cannot be opened for writing, 11 when a value cannot
    // be written, and 0 on success.
    EXPECT_EQ(CreateRegEntry(), 10);
    auto boxes = qbxtest::TakeMessageBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "Error in creating blat key in the registry");
    EXPECT_EQ(boxes[0].caption, "Registry Exception");
    EXPECT_EQ(boxes[0].icon, plat::Icon::Exclamation);
    EXPECT_EQ(GetRegEntry(), 12);
}

TEST_F(SettingsStore, EachValueThatCannotBeWrittenStopsTheWrite) {
    struct Case {
        const char* name;
        const char* message;
    };
    const Case cases[] = {
        {"SMTP server", "Error in creating SMTP server value in the registry"},
        {"Sender", "Error in setting sender address value in the registry"},
        {"YesNoValue", "Error in setting thread test value in the registry"},
        {"LongTestValue", "Error in setting test length value in the registry"},
    };
    // This must match the order in which CreateRegEntry writes, since the check below splits the
    // list at the failing name.
    const char* order[] = {"SMTP server", "Sender", "YesNoValue", "LongTestValue"};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Without this, values stored by the previous pass would look as if they had been written
        // in this one.
        fs::remove_all(file.parent_path());
        set_values("smtp.example.org", "me@example.org", 1, 1);
        plat::FailSettingsWrites(c.name);
        EXPECT_EQ(CreateRegEntry(), 11);
        plat::FailSettingsWrites("");
        auto boxes = qbxtest::TakeMessageBoxes();
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].text, c.message);
        EXPECT_EQ(boxes[0].caption, "Registry Exception");
        EXPECT_EQ(boxes[0].icon, plat::Icon::Exclamation);
        // The values before the failing one were written, none after it.
        bool before = true;
        for (const char* name : order) {
            if (std::strcmp(name, c.name) == 0) before = false;
            // With YesNoValue failing, the first two names must be present and the last two
            // missing. When the first name fails, the key must still open, because "<no key>"
            // would count as present.
            EXPECT_EQ(stored(name) != "<missing>", before) << name;
        }
    }
}

TEST_F(SettingsStore, ReadOnlyConfigDirectoryRefusesTheValues) {
    set_values("smtp.example.org", "me@example.org", 0, 0);
    ASSERT_EQ(CreateRegEntry(), 0);
    // The key exists and is writable, but a value cannot be replaced safely
    // in a directory that refuses new files (root included). Where the key
    // itself is locked too (a read-only mount), it cannot even be opened.
    bool keyWritable = false;
    {
        // The directory stays locked only for this block, so the final read runs after the guard
        // is gone.
        docfix::ReadOnlyDir locked(file.parent_path());
        ASSERT_TRUE(locked.ok());
        keyWritable = locked.filesStayWritable();
        EXPECT_EQ(CreateRegEntry(), keyWritable ? 11 : 10);
    }
    auto boxes = qbxtest::TakeMessageBoxes();
    // One box in either case, because the write stops at its first failure and does not report the
    // remaining values.
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, keyWritable ? "Error in creating SMTP server value in the registry"
                                         : "Error in creating blat key in the registry");
    EXPECT_EQ(GetRegEntry(), 0);  // the stored settings survived whole
}

}  // namespace
