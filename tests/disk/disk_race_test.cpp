// SPDX-License-Identifier: GPL-3.0-or-later
// Another user swaps the test file for a symlink while the disk test runs
// on a drive whose root everyone may write: the disk test must never write
// through the symlink, in either phase.
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "disk_fixture.h"
#include "scratch_fs.h"

namespace fs = std::filesystem;
using disktest::ScratchFs;
using disktest::Shell;

namespace {

std::string Read(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// The racer under uid and gid 65534, its standard output read through a pipe.
struct Racer {
    pid_t pid = -1;
    int out = -1;
    Racer(const std::string& program, const std::string& dir, const std::string& target) {
        int p[2];
        if (pipe(p) != 0) return;
        pid = fork();
        if (pid == 0) {
            dup2(p[1], 1);
            close(p[0]);
            execlp("setpriv", "setpriv", "--reuid", "65534", "--regid", "65534", "--clear-groups", program.c_str(),
                   dir.c_str(), target.c_str(), static_cast<char*>(nullptr));
            _exit(127);
        }
        close(p[1]);
        out = p[0];
    }
    std::string Line() {
        std::string line;
        char c;
        while (read(out, &c, 1) == 1 && c != '\n') line += c;
        return line;
    }
    // Stops the racer; the number of swaps it made.
    long Stop() {
        kill(pid, SIGTERM);
        long swaps = std::atol(Line().c_str());
        waitpid(pid, nullptr, 0);
        close(out);
        return swaps;
    }
};

}  // namespace

TEST_F(DiskTest, ASymlinkSwappedInByAnotherUserIsNeverWrittenThrough) {
    // Everything the other user needs lies where it can reach it, whatever
    // the modes above the build tree: the racer, the drive and the target.
    const fs::path open = fs::temp_directory_path() / ("qbx-race-" + std::to_string(getpid()));
    fs::create_directories(open);
    fs::permissions(open, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                              fs::perms::others_read | fs::perms::others_exec,
                    fs::perm_options::replace);
    fs::copy_file(QBX_SYMLINK_RACER, open / "symlink_racer", fs::copy_options::overwrite_existing);
    struct Cleanup {
        fs::path dir;
        ~Cleanup() { fs::remove_all(dir); }
    } cleanup{open};
    ScratchFs disk((open / "drive").string());
    SKIP_UNLESS_MOUNTED(disk);
    // The drive's root is open to everyone, without the sticky bit; the
    // target is a file only we (root) may write.
    fs::permissions(disk.dir(), fs::perms::all, fs::perm_options::replace);
    const fs::path target = open / "precious";
    { std::ofstream(target) << "precious data\n"; }
    const auto stamp = fs::last_write_time(target);

    Racer racer((open / "symlink_racer").string(), disk.dir(), target.string());
    ASSERT_EQ(racer.Line(), "watching") << "setpriv or the racer could not start";
    for (int run = 0; run < 200; ++run) {
        Prepare(disk.dir(), run % 2 == 1);  // cached and uncached phases alike
        if (filerror == 0) {
            diskio1();
            diskio3();
        }
        endtest();
    }
    const long swaps = racer.Stop();
    qbxtest::TakeMessageBoxes();

    EXPECT_EQ(Read(target), "precious data\n");
    EXPECT_EQ(fs::last_write_time(target), stamp);
    EXPECT_EQ(fs::file_size(target), 14u);
    EXPECT_GT(swaps, 0) << "the race never ran";
}
