// Scratch files and directories for the document tests, under the test's
// private directory.
#pragma once
#include <filesystem>
#include <string>

namespace docfix {

// A fresh, empty directory named after `name` (a counter keeps repeated
// calls apart).
std::filesystem::path FreshDir(const std::string& name);
std::string ReadBytes(const std::filesystem::path& p);
void WriteBytes(const std::filesystem::path& p, const std::string& bytes);
// Points the settings at a fresh config directory; returns it.
std::filesystem::path FreshConfigHome();
// True when the permission bits do not stop this process (running as root):
// tests that rely on them are skipped then.
bool PermissionsAreIgnored();

}  // namespace docfix
