// SPDX-License-Identifier: GPL-3.0-or-later
// libFuzzer target: the settings file as the program reads it at every
// New Test. The bytes become $XDG_CONFIG_HOME/Shareware/Quobrix.conf; the
// settings store reads the four preferences from it, and each value is
// also read on its own. A file is taken or refused, never read past a
// buffer: the texts stay terminated inside theirs, the switches 0 or 1.
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "common/settings.h"
#include "mail/settings_store.h"
#include "plat/settings.h"

namespace {

std::string g_dir;  // made for this run, removed at its end

std::string settings_file() {
    static const std::string file = [] {
        char dir[] = "/tmp/qbx-settings-fuzz.XXXXXX";
        if (mkdtemp(dir) == nullptr) std::abort();
        g_dir = dir;
        // libFuzzer ends a run with exit(): the folder goes then.
        std::atexit([] {
            std::error_code ignored;
            std::filesystem::remove_all(g_dir, ignored);
        });
        setenv("XDG_CONFIG_HOME", dir, 1);
        const std::string folder = std::string(dir) + "/" + kSettingsOrganization;
        if (mkdir(folder.c_str(), 0700) != 0) std::abort();
        return folder + "/" + kSettingsApplication + ".conf";
    }();
    return file;
}

void expect_terminated(const char (&text)[256]) {
    if (std::memchr(text, '\0', sizeof text) == nullptr) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string file = settings_file();
    std::FILE* f = std::fopen(file.c_str(), "wb");
    if (f == nullptr || std::fwrite(data, 1, size, f) != size || std::fclose(f) != 0) std::abort();

    std::strcpy(SMTPHost, "host");
    std::strcpy(Sender, "sender");
    valueyesno = 0;
    valuelongtest = 1;
    const int rc = GetRegEntry();
    if (rc != 0 && rc != 12) std::abort();
    expect_terminated(SMTPHost);
    expect_terminated(Sender);
    if ((valueyesno != 0 && valueyesno != 1) || (valuelongtest != 0 && valuelongtest != 1)) std::abort();

    if (plat::SettingsKey* key = plat::OpenSettingsKey(kSettingsOrganization, kSettingsApplication, plat::SettingsAccess::Read)) {
        for (const char* name : {"SMTP server", "Sender", "YesNoValue", "LongTestValue", "unknown"}) {
            unsigned char buffer[8];
            size_t length = 0;
            if (plat::ReadSetting(key, name, buffer, sizeof buffer, &length) && length > sizeof buffer) std::abort();
        }
        plat::CloseSettingsKey(key);
    }
    return 0;
}
