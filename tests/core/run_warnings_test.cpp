// Run conditions from fixture trees (a fake /proc and /sys at the start
// and at the end of a run) and the warnings they give.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/run_warnings.h"

namespace {

namespace fs = std::filesystem;

// One moment of a machine for sample() to write out. The processor counters only grow, in clock
// ticks, so the warnings rest on the difference between a start and an end state.
struct MachineState {
    double load;
    // The aggregate processor counters: user, system, idle, steal.
    unsigned long user, system, idle, steal;
    unsigned long ownUser, ownSystem;  // this process's utime and stime
    const char* governor;               // "" for none
    bool hypervisor;
};

// Builds a fake root for one state under QBX_TEST_DIR, which must be set, and returns what
// SampleConditions reads from it. Each file is written by a temporary stream that closes at the
// end of its statement, so the files are complete before the sample is taken.
plat::ConditionSample sample(const std::string& name, const MachineState& m) {
    fs::path root = fs::path(std::getenv("QBX_TEST_DIR")) / ("conditions-" + name);
    // A governor file left by an earlier run would otherwise show up for a state that has none.
    fs::remove_all(root);
    fs::create_directories(root / "proc/self");
    std::ofstream(root / "proc/loadavg") << m.load << " 0.50 0.40 2/345 6789\n";
    // The zeros stand in the fields for nice, iowait, irq and softirq, with steal as the eighth
    // figure. The cpu0 line carries other numbers, so reading it instead of the aggregate line
    // would spoil the results.
    std::ofstream(root / "proc/stat") << "cpu  " << m.user << " 0 " << m.system << " " << m.idle << " 0 0 0 "
                                      << m.steal << " 0 0\ncpu0 1 2 3 4 5 6 7 8 0 0\nintr 12345\n";
    // A command with blanks and a parenthesis: the fields are counted after the last one.
    std::ofstream(root / "proc/self/stat") << "4242 (quo (brix) x) R 1 4242 4242 0 -1 4194304 100 0 0 0 "
                                           << m.ownUser << " " << m.ownSystem << " 0 0 20 0 1 0\n";
    std::ofstream(root / "proc/cpuinfo") << "processor\t: 0\nflags\t\t: fpu vme sse2" << (m.hypervisor ? " hypervisor" : "")
                                         << " avx2\n\n";
    if (*m.governor != '\0') {
        fs::create_directories(root / "sys/devices/system/cpu/cpu0/cpufreq");
        std::ofstream(root / "sys/devices/system/cpu/cpu0/cpufreq/scaling_governor") << m.governor << "\n";
    }
    return plat::SampleConditions(root.string());
}

BuildInfo release_build() {
    BuildInfo b;
    b.compiler = "GCC 12.2.0";
    b.buildType = "RelWithDebInfo";
    b.optimized = true;
    return b;
}

struct Case {
    const char* name;
    MachineState start, end;
    std::vector<std::string> warnings;
};

// 4 processors; between the samples 1000 ticks of processor time pass, of
// which the run itself uses 100 (ownUser + ownSystem).
const Case kCases[] = {
    {"clean", {0.3, 5000, 1000, 90000, 0, 10, 5, "performance", false},
     {0.9, 5080, 1020, 90900, 0, 90, 25, "performance", false}, {}},
    {"busy", {6.5, 5000, 1000, 90000, 0, 10, 5, "schedutil", false},
     {6.9, 5300, 1100, 90600, 0, 90, 25, "schedutil", false},
     {"Other programs used 30 % of the CPU during the run: scores are low and unstable",
      "The machine was busy when the run started (load average 6.5 on 4 processors): scores may be low"}},
    {"powersave", {0.1, 5000, 1000, 90000, 0, 10, 5, "powersave", false},
     {0.8, 5080, 1020, 90900, 0, 90, 25, "powersave", false},
     {"The processors' frequency governor is \"powersave\": they run slowly, so scores are low"}},
    {"virtual", {0.1, 5000, 1000, 90000, 700, 10, 5, "", true},
     {0.8, 5080, 1020, 90850, 750, 90, 25, "", true},
     {"This is a virtual machine: its processors are shared with other guests, so scores vary from run to run",
      "The hypervisor gave 5 % of the CPU time to other guests during the run: scores are low and unstable"}},
};

// In the busy case 300 user and 100 system ticks of 1000 were used, 100 of them by the run, which
// leaves 400 - 100 = 300, or 30%. In the clean case all 100 busy ticks are the run's own. The load
// average in the warning is the one from the start, 6.5 rather than 6.9.
TEST(RunWarnings, FromMachineStates) {
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        plat::ConditionSample a = sample(std::string(c.name) + "-start", c.start);
        plat::ConditionSample b = sample(std::string(c.name) + "-end", c.end);
        ASSERT_TRUE(a.valid && b.valid);
        // Whole lists are compared, so the order of the warnings counts too, and an extra warning
        // fails the test.
        EXPECT_EQ(run_warnings(a, b, 4, release_build(), {}, false), c.warnings);
    }
}

TEST(RunWarnings, SharesOfTheProcessorTime) {
    // Row 3 is the virtual machine: 80 user, 20 system, 850 idle and 50 stolen ticks make 1000, so
    // steal is 5%. A row put in before it would shift this index.
    plat::ConditionSample a = sample("shares-start", kCases[3].start);
    plat::ConditionSample b = sample("shares-end", kCases[3].end);
    EXPECT_EQ(a.ownTicks, 15u);
    EXPECT_EQ(b.governor, "");
    EXPECT_TRUE(b.hypervisor);
    EXPECT_DOUBLE_EQ(steal_percent(a, b), 5.0);
    // busy 150 = the run's 100 + the hypervisor's 50: nobody else.
    EXPECT_DOUBLE_EQ(other_cpu_percent(a, b), 0.0);
    // Samples that cannot be compared say nothing rather than guess.
    EXPECT_EQ(other_cpu_percent(b, a), -1);
    EXPECT_EQ(other_cpu_percent(a, plat::ConditionSample{}), -1);
    EXPECT_TRUE(run_warnings(a, plat::ConditionSample{}, 4, release_build(), {}, false).size() == 1u);  // the VM flag only
}

TEST(RunWarnings, BuildAndUnsettledLongTest) {
    // Two default samples give no machine warnings, so the lists below show only what the build
    // and the tests add.
    const plat::ConditionSample none;
    BuildInfo debug = release_build();
    debug.optimized = false;
    debug.sanitizer = "address";
    std::vector<CpuTestRecord> cpu(2);
    cpu[0].name = "numeric sort";
    cpu[1].name = "Fourier transforms";
    cpu[1].reached_bound = false;
    EXPECT_EQ(run_warnings(none, none, 4, debug, cpu, true),
              (std::vector<std::string>{
                  "This program was built without optimization: its scores are far below a release build's",
                  "This program was built with the address sanitizer: its scores also measure the sanitizer's checks",
                  "The Fourier transforms test did not settle within ten tries: its score is unstable"}));
    // The short test has no bound to miss.
    EXPECT_TRUE(run_warnings(none, none, 4, release_build(), cpu, false).empty());
}

}  // namespace
