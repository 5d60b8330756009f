// SPDX-License-Identifier: GPL-3.0-or-later
// Test main: private runtime, config and data directories, the window layer on the
// offscreen platform, and every message box recorded and answered.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>

#include "plat/app.h"
#include "support/msgbox_recorder.h"

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    namespace fs = std::filesystem;
    const char* tmp = std::getenv("QBX_TEST_TMP");
    fs::path base = tmp ? fs::path(tmp) : fs::temp_directory_path() / "qbx-test";
    base /= std::to_string(std::random_device{}());
    fs::create_directories(base / "runtime");
    fs::create_directories(base / "config");
    fs::permissions(base / "runtime", fs::perms::owner_all, fs::perm_options::replace);
    setenv("XDG_RUNTIME_DIR", (base / "runtime").c_str(), 1);
    setenv("XDG_CONFIG_HOME", (base / "config").c_str(), 1);
    // A run the tests make goes into a history of their own.
    setenv("XDG_DATA_HOME", (base / "data").c_str(), 1);
    setenv("QBX_TEST_DIR", base.c_str(), 1);
    plat::AppOptions options;
    options.headless = std::getenv("QBX_TEST_REAL_DISPLAY") == nullptr;
    if (!plat::InitApp(argc, argv, options)) return 2;
    qbxtest::InstallMessageBoxRecorder();
    int rc = RUN_ALL_TESTS();
    std::error_code ec;
    fs::remove_all(base, ec);
    return rc;
}
