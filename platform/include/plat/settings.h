// SPDX-License-Identifier: GPL-3.0-or-later
// Per-user settings, kept as named values under an (organization,
// application) key: a settings file under the user's config directory
// ($XDG_CONFIG_HOME, else ~/.config), <organization>/<application>.conf.
// Values are either text or raw bytes; a reader gets a text's bytes with
// its terminating NUL, as a registry reader would. The path is looked up
// on every open, so a program (or test) that changes XDG_CONFIG_HOME
// sees the new place at once.
#pragma once
#include <cstddef>
#include <string>

namespace plat {

struct SettingsKey;  // opaque; one open key

enum class SettingsAccess { Read, Write };

// Read: the key must exist and be readable and well-formed. Write: the key
// is created when missing (its directory too); a file that cannot be parsed
// is moved aside to "<file>.corrupt" and the key starts empty. nullptr with
// the last error set on failure.
SettingsKey* OpenSettingsKey(const std::string& organization, const std::string& application,
                             SettingsAccess access);
void CloseSettingsKey(SettingsKey* key);

// The file the key lives in, as it would be opened now.
std::string SettingsFilePath(const std::string& organization, const std::string& application);

// Each write reaches the file before it returns; false (last error set)
// when it could not be stored. Only on a key opened for writing.
bool WriteSettingString(SettingsKey* key, const std::string& name, const std::string& text);
bool WriteSettingBytes(SettingsKey* key, const std::string& name, const void* data, size_t size);

// Copies the value's bytes into buffer and their count into *length. False
// (nothing copied) when the value is missing or does not fit in `size`.
bool ReadSetting(SettingsKey* key, const std::string& name, void* buffer, size_t size, size_t* length);

// The file the key lives in, as the next open would find it (the file
// need not exist).
std::string SettingsFilePath(const std::string& organization, const std::string& application);

}  // namespace plat
