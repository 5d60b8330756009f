// SPDX-License-Identifier: GPL-3.0-or-later
// The private runtime directory, the start-up lock and single instance,
// with real second programs where a second copy is what is tested.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <atomic>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <thread>

#include "plat/clock.h"
#include "plat/instance.h"
#include "plat/process.h"
#include "plat/sysinfo.h"
#include "plat/uithread.h"

namespace {

namespace fs = std::filesystem;

// Tests how copies of a program find each other: through a private directory, a named lock, and a
// socket in that directory on which the first copy listens for later ones. Where a second process
// is needed, a helper program from the test's own directory is started, and its exit code is the
// answer. The fixture gives a test its own environment variables, because the runtime directory is
// expected to follow them as they change. The callback reports through two shared atomics, so
// tests that count its calls reset the counter first.
std::string Helper() { return plat::ProgramDir() + "/platform_test_helper"; }

// Returns -1 when the helper cannot be started, a value that no test here expects. The exit code
// has to be read before CloseProcess gives up the handle.
int RunHelper(const std::vector<std::string>& args) {
    plat::Process* p = plat::SpawnProcess(Helper(), args);
    if (!p) return -1;
    plat::WaitForProcess(p, 20000);
    int code = plat::ProcessExitCode(p);
    plat::CloseProcess(p);
    return code;
}

// lstat looks at a symlink itself and not at its target, so a link cannot pass for a private
// directory. A path that is missing gives 0.
unsigned Mode(const fs::path& p) {
    struct stat st;
    return lstat(p.c_str(), &st) == 0 ? (st.st_mode & 07777) : 0;
}

// Gives each case its own environment and puts the test main's back after.
class Environment : public testing::Test {
protected:
    void SetUp() override {
        for (const char* name : {"XDG_RUNTIME_DIR", "XDG_CACHE_HOME", "HOME", "TMPDIR"}) {
            const char* v = std::getenv(name);
            // An unset variable is kept as nullopt and not as an empty string, so that TearDown
            // can unset it again.
            saved_.push_back({name, v ? std::optional<std::string>(v) : std::nullopt});
        }
        const char* base = std::getenv("QBX_TEST_DIR");
        scratch_ = fs::path(base ? base : fs::temp_directory_path().string()) /
                   ("env-" + std::string(testing::UnitTest::GetInstance()->current_test_info()->name()));
        // Clears what an interrupted earlier run may have left under the same test name.
        fs::remove_all(scratch_);
        fs::create_directories(scratch_);
        // The fallback is never the real user's.
        setenv("HOME", (scratch_ / "home").c_str(), 1);
        unsetenv("XDG_CACHE_HOME");
    }
    void TearDown() override {
        for (auto& [name, value] : saved_) {
            if (value)
                setenv(name.c_str(), value->c_str(), 1);
            else
                unsetenv(name.c_str());
        }
        // With an error code remove_all does not throw, so a failed cleanup cannot fail the test.
        std::error_code ec;
        fs::remove_all(scratch_, ec);
    }
    fs::path scratch_;

private:
    std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

// Works out the expected directory name separately from the code under test: a host called "lab 1"
// gives "quobrix-lab_1". The cast is needed because isalnum is undefined for negative char values.
std::string HostLeaf() {
    char host[256] = "";
    gethostname(host, sizeof host - 1);
    std::string out = "quobrix-";
    for (char c : std::string(host)) out += (std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '.') ? c : '_';
    return out;
}

TEST_F(Environment, RuntimeDirIsPrivateWhateverTheEnvironment) {
    // Only root can give a directory to another user. Without root the row with another user's
    // cache is skipped, and the planted /tmp names stay our own.
    const bool root = geteuid() == 0;
    enum Xdg { Private, Open, Unset, Relative };
    // HomeDotCache leaves XDG_CACHE_HOME unset, so ~/.cache is what remains. NoHome points HOME at
    // /dev/null, below which no directory can be made.
    enum Cache { CacheVar, HomeDotCache, CacheOpenToOthers, CacheOfAnotherUser, NoHome };
    enum Plant { Nothing, SymlinkToOurs, OurDirOpen, TmpNamesOfAnotherUser };
    enum Expect { TheXdgDir, TheFallback, None };
    struct Case {
        const char* what;
        Xdg xdg;
        Cache cache;
        Plant plant;
        Expect expect;
    };
    // An unusable XDG_RUNTIME_DIR leads on to the cache directory, but an unusable cache
    // directory, or something wrong under our own name in it, must give an empty path and no
    // further choice.
    const Case cases[] = {
        {"usable XDG_RUNTIME_DIR", Private, CacheVar, Nothing, TheXdgDir},
        {"XDG_RUNTIME_DIR open to others", Open, CacheVar, Nothing, TheFallback},
        {"no XDG_RUNTIME_DIR", Unset, CacheVar, Nothing, TheFallback},
        {"relative XDG_RUNTIME_DIR", Relative, CacheVar, Nothing, TheFallback},
        {"no XDG_CACHE_HOME: ~/.cache", Unset, HomeDotCache, Nothing, TheFallback},
        {"the old /tmp names planted by another user", Unset, HomeDotCache, TmpNamesOfAnotherUser, TheFallback},
        {"cache directory others can write", Unset, CacheOpenToOthers, Nothing, None},
        {"cache directory of another user", Unset, CacheOfAnotherUser, Nothing, None},
        {"symlink on our name", Unset, CacheVar, SymlinkToOurs, None},
        {"our name open to others", Unset, CacheVar, OurDirOpen, None},
        {"no home to be had", Unset, NoHome, Nothing, None},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.cache == CacheOfAnotherUser && !root) continue;  // needs chown
        fs::path root_dir = scratch_ / std::to_string(n++);
        fs::path tmp = root_dir / "tmp", xdg = root_dir / "xdg", target = root_dir / "target";
        fs::path home = root_dir / "home", cache = root_dir / "cache";
        for (const fs::path& d : {tmp, xdg, target, home, cache}) fs::create_directories(d);
        // The modes are set by chmod because those of new directories depend on the umask. The
        // runtime directory is refused at 0755 already, as it must be private itself.
        chmod(xdg.c_str(), c.xdg == Open ? 0755 : 0700);
        chmod(target.c_str(), 0700);
        // The cache directory is only the parent, so 0755 is good enough; it is refused when
        // others can write to it.
        chmod(cache.c_str(), c.cache == CacheOpenToOthers ? 0777 : 0755);
        if (c.cache == CacheOfAnotherUser) {
            ASSERT_EQ(chown(cache.c_str(), 65534, 65534), 0);
        }
        setenv("TMPDIR", tmp.c_str(), 1);
        setenv("HOME", c.cache == NoHome ? "/dev/null" : home.c_str(), 1);
        if (c.cache == HomeDotCache || c.cache == NoHome)
            unsetenv("XDG_CACHE_HOME");
        else
            setenv("XDG_CACHE_HOME", cache.c_str(), 1);
        // A relative path would mean another place for each working directory, so it must be
        // passed over like an unset one.
        if (c.xdg == Unset)
            unsetenv("XDG_RUNTIME_DIR");
        else
            setenv("XDG_RUNTIME_DIR", c.xdg == Relative ? "xdg" : xdg.c_str(), 1);
        const fs::path fallback = (c.cache == HomeDotCache ? home / ".cache" : cache) / HostLeaf();
        // The target is a private directory of our own, so the link itself is the only reason to
        // refuse.
        if (c.plant == SymlinkToOurs) fs::create_directory_symlink(target, fallback);
        if (c.plant == OurDirOpen) {
            // With mode 0755 an existing directory must be refused, not tightened and used.
            fs::create_directory(fallback);
            chmod(fallback.c_str(), 0755);
        }
        if (c.plant == TmpNamesOfAnotherUser) {
            // For user 1000 the names are quobrix-1000 and quobrix-1000-1 to quobrix-1000-7.
            const std::string stem = (tmp / ("quobrix-" + std::to_string(getuid()))).string();
            for (int i = 0; i < 8; ++i) {
                std::string dir = i == 0 ? stem : stem + "-" + std::to_string(i);
                fs::create_directory(dir);
                if (root) {
                    ASSERT_EQ(chown(dir.c_str(), 65534, 65534), 0);
                }
            }
        }

        fs::path got = plat::RuntimeDir();
        switch (c.expect) {
            case TheXdgDir: EXPECT_EQ(got, xdg); break;
            case TheFallback: EXPECT_EQ(got, fallback); break;
            case None: EXPECT_EQ(got, fs::path()); break;
        }
        if (c.expect != None) {
            EXPECT_EQ(Mode(got), 0700u);
            EXPECT_EQ(plat::RuntimeDir(), got) << "the same directory every time";
        }
        if (c.cache == HomeDotCache) {
            EXPECT_EQ(Mode(home / ".cache"), 0700u) << "a cache directory we make is private";
        }
        // Anything in here would mean that the planted symlink had been followed.
        EXPECT_TRUE(fs::is_empty(target));
    }
}

TEST_F(Environment, RuntimeDirUnderARestrictiveUmask) {
    unsetenv("XDG_RUNTIME_DIR");
    setenv("XDG_CACHE_HOME", scratch_.c_str(), 1);
    // This umask turns a requested 0700 into 0400, so the right mode needs more than the mkdir
    // call. The umask belongs to the whole process and is put back before the checks.
    mode_t old = umask(0377);
    fs::path got = plat::RuntimeDir();
    umask(old);
    EXPECT_FALSE(got.empty());
    EXPECT_EQ(Mode(got), 0700u);
}

TEST(StartupLock, OneHolderAtATime) {
    plat::StartupLock* first = plat::AcquireStartupLock("lock-test", 0);
    ASSERT_NE(first, nullptr);

    // With a timeout of 0 the call does not wait. Here it must wait about 80 ms and then give up
    // with null, although the holder is the same process.
    uint32_t start = plat::ClockMs();
    EXPECT_EQ(plat::AcquireStartupLock("lock-test", 80), nullptr);
    EXPECT_GE(plat::ClockMs() - start, 79u);
    plat::StartupLock* other = plat::AcquireStartupLock("another lock", 0);
    EXPECT_NE(other, nullptr) << "locks of other names are independent";
    plat::ReleaseStartupLock(other);

    // Another program meets the same lock.
    EXPECT_EQ(RunHelper({"lock", "lock-test", "0"}), 1);

    // A waiter gets the lock as soon as the holder lets go.
    std::thread releaser([first] {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        plat::ReleaseStartupLock(first);
    });
    start = plat::ClockMs();
    plat::StartupLock* second = plat::AcquireStartupLock("lock-test", 10000);
    // Joined before the assertion, because leaving the test with a joinable thread would terminate
    // the program.
    releaser.join();
    ASSERT_NE(second, nullptr);
    // Well below the timeout of 10000, so the lock came from the release and not at the end of the
    // wait.
    EXPECT_LT(plat::ClockMs() - start, 5000u);
    plat::ReleaseStartupLock(second);
    EXPECT_EQ(RunHelper({"lock", "lock-test", "0"}), 0);
}

std::atomic<int> g_broughtForward{0};
std::atomic<bool> g_onUiThread{false};
// The thread flag is stored before the counter goes up, so a test that sees the count also sees
// the flag that belongs to it.
void BringForward() {
    g_onUiThread.store(plat::IsUiThread());
    g_broughtForward.fetch_add(1);
    plat::NotifyWaiters();
}

std::string SocketFile(const std::string& name) { return plat::RuntimeDir() + "/" + name + ".sock"; }

// A bare connection, which asks nothing: tells when a listener is up. Made
// through the directory's descriptor, as the runtime directory may be deeper
// than a socket address holds.
bool Listening(const std::string& name) {
    int dirfd = open(plat::RuntimeDir().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    // The path through the descriptor stays short however deep the directory is, for example
    // /proc/self/fd/7/deep.sock. The descriptor must stay open until connect has returned.
    std::string path = "/proc/self/fd/" + std::to_string(dirfd) + "/" + name + ".sock";
    std::strncpy(addr.sun_path, path.c_str(), sizeof addr.sun_path - 1);
    bool ok = connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0;
    close(fd);
    close(dirfd);
    return ok;
}

// Tries up to 5000 times, a millisecond apart, and stops early if the helper ends. It can
// therefore return a helper that is not listening, which is why callers check Listening again. The
// caller closes the process.
plat::Process* StartListeningHelper(const std::string& name) {
    plat::Process* p = plat::SpawnProcess(Helper(), {"listen", name});
    if (!p) return nullptr;
    for (int i = 0; i < 5000 && !Listening(name) && !plat::ProcessEnded(p); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return p;
}

TEST(SingleInstance, ThisProgramIsTheFirstCopy) {
    // Marks this thread as the user-interface thread, so the flag can be true only if the callback
    // runs here.
    plat::MarkUiThread();
    g_broughtForward = 0;
    ASSERT_TRUE(plat::ListenForLaterInstances("first-here", BringForward));
    EXPECT_EQ(RunHelper({"signal", "first-here"}), 0) << "the later copy was answered";
    // The later copy may have its answer before the callback has run, so the count is waited for.
    EXPECT_TRUE(plat::WaitUntil([] { return g_broughtForward.load() == 1; }, 5000));
    EXPECT_TRUE(g_onUiThread.load()) << "brought forward on the user-interface thread";
    EXPECT_EQ(RunHelper({"listen", "first-here"}), 2) << "a second listener must not take over";

    plat::StopListening();
    EXPECT_FALSE(fs::exists(SocketFile("first-here")));
    EXPECT_EQ(RunHelper({"signal", "first-here"}), 1);
    // Still 1: the signal sent after StopListening reached nobody.
    EXPECT_EQ(g_broughtForward.load(), 1);
}

TEST(SingleInstance, AnotherProgramIsTheFirstCopy) {
    plat::Process* first = StartListeningHelper("first-there");
    ASSERT_NE(first, nullptr);
    ASSERT_TRUE(Listening("first-there"));
    EXPECT_TRUE(plat::SignalFirstInstance("first-there"));
    // The first copy ends when brought forward, leaving its socket file.
    ASSERT_EQ(plat::WaitForProcess(first, 20000), plat::WaitResult::Signaled);
    EXPECT_EQ(plat::ProcessExitCode(first), 0);
    plat::CloseProcess(first);
    EXPECT_TRUE(fs::exists(SocketFile("first-there")));
    EXPECT_FALSE(plat::SignalFirstInstance("first-there")) << "a stale file is nobody";
    // The leftover socket file must not keep the next first copy from listening.
    EXPECT_TRUE(plat::ListenForLaterInstances("first-there", BringForward));
    plat::StopListening();
}

TEST(SingleInstance, ACrashedCopyIsNobody) {
    plat::Process* crashed = StartListeningHelper("crashed");
    ASSERT_NE(crashed, nullptr);
    ASSERT_TRUE(Listening("crashed"));
    plat::KillProcess(crashed);
    // A kill leaves the helper no chance to tidy up; waiting makes sure it is gone before the
    // signal is tried.
    plat::WaitForProcess(crashed, 20000);
    plat::CloseProcess(crashed);
    EXPECT_FALSE(plat::SignalFirstInstance("crashed"));
    EXPECT_EQ(RunHelper({"signal", "crashed"}), 1);
}

}  // namespace

namespace {

TEST_F(Environment, SingleInstanceInADeepRuntimeDir) {
    // Longer than a socket address can hold.
    fs::path deep = scratch_ / std::string(60, 'd') / std::string(60, 'e');
    fs::create_directories(deep);
    // Without mode 0700 this directory would be passed over as open to others.
    chmod(deep.c_str(), 0700);
    setenv("XDG_RUNTIME_DIR", deep.c_str(), 1);
    // Guards the premise of the test: a Linux socket address holds a path of 108 bytes.
    ASSERT_GT((deep / "deep.sock").string().size(), 108u);
    plat::MarkUiThread();
    g_broughtForward = 0;
    ASSERT_TRUE(plat::ListenForLaterInstances("deep", BringForward));
    // The socket must lie in the deep directory itself and not at some shorter place.
    EXPECT_TRUE(fs::exists(deep / "deep.sock"));
    EXPECT_EQ(RunHelper({"signal", "deep"}), 0);
    EXPECT_TRUE(plat::WaitUntil([] { return g_broughtForward.load() == 1; }, 5000));
    plat::StopListening();
    EXPECT_FALSE(fs::exists(deep / "deep.sock"));
}

}  // namespace
