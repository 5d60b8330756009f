/*
 * Gives the document tests scratch directories, byte-exact file access and a settings directory of
 * their own. The directories all come from FreshDir, under QBX_TEST_DIR or else the system's
 * temporary directory.
 */
#include "temp_files.h"

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>

namespace docfix {
namespace fs = std::filesystem;

fs::path FreshDir(const std::string& name) {
    static int counter = 0;
    const char* base = std::getenv("QBX_TEST_DIR");
    fs::path p = fs::path(base ? base : fs::temp_directory_path().string()) / (name + "-" + std::to_string(++counter));
    // The counter starts again in each process, so an earlier run may have left a directory of
    // this name.
    fs::remove_all(p);
    fs::create_directories(p);
    return p;
}

std::string ReadBytes(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    // A file that cannot be opened reads as an empty string.
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteBytes(const fs::path& p, const std::string& bytes) {
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

fs::path FreshConfigHome() {
    fs::path p = FreshDir("config");
    setenv("XDG_CONFIG_HOME", p.c_str(), 1);
    return p;
}

bool PermissionsAreIgnored() {
    fs::path d = FreshDir("perm-probe");
    fs::permissions(d, fs::perms::owner_read | fs::perms::owner_exec, fs::perm_options::replace);
    bool ignored = static_cast<bool>(std::ofstream(d / "probe"));
    // Write permission comes back so that the directory can be cleared later.
    fs::permissions(d, fs::perms::owner_all, fs::perm_options::replace);
    return ignored;
}

}  // namespace docfix
