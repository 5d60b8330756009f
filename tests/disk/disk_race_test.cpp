// Another user swaps the test file for a symlink while the disk test runs
// on a drive whose root everyone may write: the disk test must never write
// through the symlink.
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
    Racer(const std::string& dir, const std::string& target) {
        int p[2];
        if (pipe(p) != 0) return;
        pid = fork();
        if (pid == 0) {
            dup2(p[1], 1);
            close(p[0]);
            execlp("setpriv", "setpriv", "--reuid", "65534", "--regid", "65534", "--clear-groups", QBX_SYMLINK_RACER,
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
    ScratchFs disk("race");
    SKIP_UNLESS_MOUNTED(disk);
    // The drive's root is open to everyone, without the sticky bit; the
    // target is a file only we (root) may write.
    fs::permissions(disk.dir(), fs::perms::all, fs::perm_options::replace);
    const fs::path safe = fs::path(disk.dir()).parent_path() / "race-target";
    fs::create_directories(safe);
    const fs::path target = safe / "precious";
    { std::ofstream(target) << "precious data\n"; }
    const auto stamp = fs::last_write_time(target);

    Racer racer(disk.dir(), target.string());
    ASSERT_EQ(racer.Line(), "watching") << "setpriv or the racer could not start";
    for (int run = 0; run < 300; ++run) {
        Prepare(disk.dir(), false);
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
    fs::remove_all(safe);
}
