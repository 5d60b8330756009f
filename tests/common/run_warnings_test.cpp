// SPDX-License-Identifier: GPL-3.0-or-later
// Run conditions from fixture trees (a fake /proc and /sys at the start
// and at the end of a run) and the warnings they give.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "common/run_warnings.h"

namespace {

namespace fs = std::filesystem;

// Describes machines as plain numbers, writes them out as kernel files, samples those and compares
// the warnings with the expected ones. One struct and writer cover load, processor time, governor
// and virtualization for run_warnings; a second pair covers cooling, power supplies and swapping
// for device_warnings. Time, throttle and swap counters matter by their rise from start to end, so
// the two states of a case must be read together. Both writers empty their directory under
// QBX_TEST_DIR first, and that variable must be set.
struct MachineState {
    double load;
    // The aggregate processor counters: user, system, idle, steal.
    unsigned long user, system, idle, steal;
    // The rise of their sum is the run's own share, taken off the busy time before the rest is put
    // down to other programs.
    unsigned long ownUser, ownSystem;  // this process's utime and stime
    const char* governor;               // "" for none
    bool hypervisor;
};

plat::ConditionSample sample(const std::string& name, const MachineState& m) {
    fs::path root = fs::path(std::getenv("QBX_TEST_DIR")) / ("conditions-" + name);
    // Files of an earlier run must go, or a governor left there would show up in a state that has
    // none.
    fs::remove_all(root);
    fs::create_directories(root / "proc/self");
    // The temporary stream closes at the end of the statement, so the file is complete before it
    // is sampled.
    std::ofstream(root / "proc/loadavg") << m.load << " 0.50 0.40 2/345 6789\n";
    // The columns are user, nice, system, idle, iowait, irq, softirq and steal; the zeros keep
    // each figure in its place.
    std::ofstream(root / "proc/stat") << "cpu  " << m.user << " 0 " << m.system << " " << m.idle << " 0 0 0 "
                                      << m.steal << " 0 0\ncpu0 1 2 3 4 5 6 7 8 0 0\nintr 12345\n";
    // A command with blanks and a parenthesis: the fields are counted after the last one.
    std::ofstream(root / "proc/self/stat") << "4242 (quo (brix) x) R 1 4242 4242 0 -1 4194304 100 0 0 0 "
                                           << m.ownUser << " " << m.ownSystem << " 0 0 20 0 1 0\n";
    // The hypervisor flag stands between other flags, so it has to be found within the line and
    // not at its end.
    std::ofstream(root / "proc/cpuinfo") << "processor\t: 0\nflags\t\t: fpu vme sse2" << (m.hypervisor ? " hypervisor" : "")
                                         << " avx2\n\n";
    // No name means no file at all, as on a machine without frequency control.
    if (*m.governor != '\0') {
        fs::create_directories(root / "sys/devices/system/cpu/cpu0/cpufreq");
        std::ofstream(root / "sys/devices/system/cpu/cpu0/cpufreq/scaling_governor") << m.governor << "\n";
    }
    return plat::SampleConditions(root.string());
}

// A build that gives no warning of its own, so the machine cases show only the machine's; the
// build test spoils a copy of it.
BuildInfo release_build() {
    BuildInfo b;
    b.compiler = "GCC 12.2.0";
    b.buildType = "RelWithDebInfo";
    b.optimized = true;
    return b;
}

// The warnings are compared as a whole list, so their order counts as well as their wording.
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

TEST(RunWarnings, FromMachineStates) {
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        plat::ConditionSample a = sample(std::string(c.name) + "-start", c.start);
        plat::ConditionSample b = sample(std::string(c.name) + "-end", c.end);
        ASSERT_TRUE(a.valid && b.valid);
        // In the busy case 1000 ticks pass and 400 are busy; less the run's own 100 that leaves
        // 300, the 30 % expected. The load quoted is the start's 6.5, not the end's 6.9, which the
        // run itself helped to raise.
        EXPECT_EQ(run_warnings(a, b, 4, release_build(), {}, false), c.warnings);
    }
}

TEST(RunWarnings, SharesOfTheProcessorTime) {
    // Index 3 is the virtual machine: a case put in before it would change the figures expected
    // below.
    plat::ConditionSample a = sample("shares-start", kCases[3].start);
    plat::ConditionSample b = sample("shares-end", kCases[3].end);
    EXPECT_EQ(a.ownTicks, 15u);
    EXPECT_EQ(b.governor, "");
    EXPECT_TRUE(b.hypervisor);
    // Steal rises from 700 to 750 while 1000 ticks pass in all, which is 5 %.
    EXPECT_DOUBLE_EQ(steal_percent(a, b), 5.0);
    // busy 150 = the run's 100 + the hypervisor's 50: nobody else.
    EXPECT_DOUBLE_EQ(other_cpu_percent(a, b), 0.0);
    // Samples that cannot be compared say nothing rather than guess.
    EXPECT_EQ(other_cpu_percent(b, a), -1);
    // -1 keeps "not known" apart from the 0.0 above, which is a measured share.
    EXPECT_EQ(other_cpu_percent(a, plat::ConditionSample{}), -1);
    EXPECT_TRUE(run_warnings(a, plat::ConditionSample{}, 4, release_build(), {}, false).size() == 1u);  // the VM flag only
}

TEST(RunWarnings, BuildAndUnsettledLongTest) {
    // Empty samples give no machine warnings, so what remains comes from the build and the test
    // records alone.
    const plat::ConditionSample none;
    BuildInfo debug = release_build();
    debug.optimized = false;
    debug.sanitizer = "address";
    std::vector<CpuTestRecord> cpu(2);
    cpu[0].name = "numeric sort";
    cpu[1].name = "Fourier transforms";
    cpu[1].reached_bound = false;
    // The last argument is true for the long test; the same unsettled record gives nothing below,
    // where it is false.
    EXPECT_EQ(run_warnings(none, none, 4, debug, cpu, true),
              (std::vector<std::string>{
                  "This program was built without optimization: its scores are far below a release build's",
                  "This program was built with the address sanitizer: its scores also measure the sanitizer's checks",
                  "The Fourier transforms test did not settle within ten tries: its score is unstable"}));
    // The short test has no bound to miss.
    EXPECT_TRUE(run_warnings(none, none, 4, release_build(), cpu, false).empty());
}

// The processors' cooling, the power supplies and swapping, as a fake /sys
// and /proc/vmstat show them.
struct Supply {
    const char* name;
    const char* type;    // "Mains", "Battery", "USB"
    const char* online;  // "" when the supply has no such file
    const char* status;
    const char* scope;   // "" for a system battery
};

// -1 leaves the files or lines out altogether, which differs from a counter that stands at 0.
struct DeviceState {
    long throttle;  // -1: the kernel keeps no throttle counters
    std::vector<Supply> supplies;
    long swapIn, swapOut;  // -1: /proc/vmstat says nothing of swapping
};

void write(const fs::path& path, const std::string& text) {
    fs::create_directories(path.parent_path());
    std::ofstream(path) << text;
}

// The name's length feeds the counters that must be ignored: "-start" is two letters longer than
// "-end", so 100 - name.size() is 2 higher at the end and would look like throttling if it were
// read. Names must stay under 100 letters, as the subtraction is unsigned.
plat::ConditionSample device_sample(const std::string& name, const DeviceState& m) {
    fs::path root = fs::path(std::getenv("QBX_TEST_DIR")) / ("devices-" + name);
    fs::remove_all(root);
    fs::create_directories(root / "proc");
    if (m.throttle >= 0) {
        // Two processors of one package: their core counters, and the package's
        // counter that each of them shows.
        for (int cpu = 0; cpu < 2; ++cpu) {
            const fs::path dir = root / ("sys/devices/system/cpu/cpu" + std::to_string(cpu)) / "thermal_throttle";
            // The second core stays at 2 whatever the state says, so a change in the state shows
            // in cpu0's core counter and in the package counter of both.
            write(dir / "core_throttle_count", std::to_string(cpu == 0 ? m.throttle : 2) + "\n");
            write(dir / "package_throttle_count", std::to_string(m.throttle) + "\n");
            // The power-limit counters beside them rise all the time: no heat.
            write(dir / "core_power_limit_count", std::to_string(1000 + m.throttle * 7 + (100 - name.size())) + "\n");
        }
    }
    // Not a processor: never read (it would rise from start to end).
    write(root / "sys/devices/system/cpu/cpufreq/thermal_throttle/core_throttle_count",
          std::to_string((100 - name.size()) * 1000) + "\n");
    for (const Supply& s : m.supplies) {
        const fs::path dir = root / "sys/class/power_supply" / s.name;
        write(dir / "type", std::string(s.type) + "\n");
        // Supplies differ in the files they offer, so an empty text leaves the file out instead of
        // writing an empty one.
        if (*s.online != '\0') write(dir / "online", std::string(s.online) + "\n");
        if (*s.status != '\0') write(dir / "status", std::string(s.status) + "\n");
        if (*s.scope != '\0') write(dir / "scope", std::string(s.scope) + "\n");
    }
    std::ofstream vmstat(root / "proc/vmstat");
    vmstat << "nr_free_pages 123456\npgpgin 5000\n";
    // Both swap lines hang on swapIn, so a state sets both figures or neither.
    if (m.swapIn >= 0) vmstat << "pswpin " << m.swapIn << "\npswpout " << m.swapOut << "\n";
    vmstat << "pgfault 99999\n";
    // The stream is still in scope here; without closing it the text could sit in its buffer while
    // the sample reads the file.
    vmstat.close();
    return plat::SampleConditions(root.string());
}

const Supply kMainsOnline{"AC", "Mains", "1", "", ""};
const Supply kMainsOffline{"AC", "Mains", "0", "", ""};
const Supply kBatteryCharging{"BAT0", "Battery", "", "Charging", ""};
const Supply kBatteryDischarging{"BAT0", "Battery", "", "Discharging", ""};
// A wireless mouse's battery discharges whatever powers the machine.
const Supply kMouseBattery{"hidpp_battery_0", "Battery", "", "Discharging", "Device"};
// A USB supply that is online counts as outside power: the USB-C case starts with a discharging
// battery beside it and expects no battery warning.
const Supply kUsbOnline{"ucsi-source-psy-USBC000:001", "USB", "1", "", ""};

// Names LLVM as the software renderers do, so a check for that word alone would warn about a real
// card.
const char* const kHardwareRenderer = "AMD Radeon RX 6600 (navi23, LLVM 15.0.6, DRM 3.49, 6.1.0-18-amd64)";

DiskDriveRecord measured_drive(const char* root) {
    DiskDriveRecord d;
    d.drive = root;
    d.cached.measured = d.uncached.measured = d.complete = true;
    return d;
}

// The renderer and the drives are passed on as they are; only the two states go through the fake
// files.
struct DeviceCase {
    const char* name;
    DeviceState start, end;
    const char* renderer;
    std::vector<DiskDriveRecord> drives;
    std::vector<std::string> warnings;
};

std::vector<DiskDriveRecord> refused_drive() {
    // Starts from a complete drive and takes away only the uncached rate, so the refusal is the
    // one thing to warn of. The healthy drive beside it must not be named.
    DiskDriveRecord d = measured_drive("/mnt/journal");
    d.uncached.measured = d.complete = false;
    d.caching_refused = "the file system refuses direct I/O (Operation not supported)";
    return {measured_drive("/"), d};
}

TEST(RunWarnings, FromDevicesAndPowerSupply) {
    // The counters start above zero, so a warning drawn from their level and not from their rise
    // would show in the clean case. Swapping from 100 and 200 to 150 and 230 gives 50 + 30 = 80
    // pages.
    const DeviceState calm{5, {kMainsOnline, kBatteryCharging, kMouseBattery}, 100, 200};
    const DeviceCase cases[] = {
        {"clean", calm, calm, kHardwareRenderer, {measured_drive("/")}, {}},
        {"clean without counters or supplies", {-1, {}, -1, -1}, {-1, {}, -1, -1}, "", {}, {}},
        {"clean on a USB-C charger", {5, {kUsbOnline, kBatteryDischarging}, 100, 200},
         {5, {kUsbOnline, kBatteryCharging}, 100, 200}, "", {}, {}},
        {"throttled", calm, {9, calm.supplies, 100, 200}, kHardwareRenderer, {},
         {"The processors were slowed down to cool off during the run (thermal throttling): scores are low and "
          "unstable"}},
        {"unplugged during the run", calm, {5, {kMainsOffline, kBatteryDischarging, kMouseBattery}, 100, 200}, "", {},
         {"The machine ran on battery: its processors may be slowed down to save power, so scores may be low"}},
        {"a laptop that lists no adapter", {5, {kBatteryDischarging}, 100, 200}, {5, {kBatteryDischarging}, 100, 200},
         "", {},
         {"The machine ran on battery: its processors may be slowed down to save power, so scores may be low"}},
        {"swapping", calm, {5, calm.supplies, 150, 230}, "", {},
         {"The system swapped memory to disk during the run (80 pages): scores are low and unstable"}},
        {"software OpenGL", calm, calm, "llvmpipe (LLVM 15.0.6, 256 bits)", {},
         {"OpenGL draws in software on this display (llvmpipe (LLVM 15.0.6, 256 bits)): the 3-D score measures the "
          "processors, not a graphics card"}},
        {"a drive that keeps its cache", calm, calm, "", refused_drive(),
         {"Caching could not be switched off for drive /mnt/journal: it has no uncached rate and no score"}},
        // Counters that appear or vanish between the samples compare nothing.
        {"counters gone at the end", calm, {-1, calm.supplies, -1, -1}, "", {}, {}},
    };
    for (const DeviceCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The case's index names the directory, since the titles hold blanks. The loop variable
        // must stay a reference, or its address would not lie in the array.
        const std::string name = std::to_string(&c - cases);
        plat::ConditionSample a = device_sample(name + "-start", c.start);
        plat::ConditionSample b = device_sample(name + "-end", c.end);
        EXPECT_EQ(device_warnings(a, b, c.renderer, c.drives), c.warnings);
    }
}

TEST(RunWarnings, CountersAsSampled) {
    plat::ConditionSample s = device_sample("counters", {9, {kMainsOffline, kBatteryDischarging}, 150, 230});
    EXPECT_TRUE(s.throttleCounters);
    EXPECT_EQ(s.throttleEvents, 9u + 9u + 2u + 9u);  // cpu0's core and package, cpu1's core and package
    // The adapter is present but offline and the battery discharges, so no outside power is left.
    EXPECT_TRUE(s.onBattery);
    EXPECT_TRUE(s.swapCounters);
    EXPECT_EQ(s.swapPagesIn, 150u);
    EXPECT_EQ(s.swapPagesOut, 230u);
    // Missing files must read as "no counters", not as counters at zero.
    plat::ConditionSample none = device_sample("no-counters", {-1, {}, -1, -1});
    EXPECT_FALSE(none.throttleCounters || none.onBattery || none.swapCounters);
}

TEST(RunWarnings, SoftwareRenderers) {
    const std::pair<const char*, bool> cases[] = {
        {"llvmpipe (LLVM 15.0.6, 256 bits)", true},
        {"softpipe", true},
        {"Software Rasterizer", true},
        {"Mesa X11 swrast", true},
        {"zink (llvmpipe (LLVM 15.0.6, 256 bits))", true},
        {"Mesa Intel(R) UHD Graphics 620 (KBL GT2)", false},
        {"SVGA3D; build: RELEASE;  LLVM;", false},  // VMware's: the host's graphics card draws
        {"NVIDIA GeForce RTX 3060/PCIe/SSE2", false},
        {"", false},
    };
    // The name may stand anywhere in the text, as "llvmpipe" does inside the zink one, and an
    // empty renderer is not taken for software.
    for (const auto& [renderer, software] : cases) EXPECT_EQ(is_software_renderer(renderer), software) << renderer;
}

}  // namespace
