// SPDX-License-Identifier: GPL-3.0-or-later
#include "plat/conditions.h"
#include "small_files.h"

#include <filesystem>
#include <sstream>
#include <vector>

namespace plat {

namespace {

// The aggregate "cpu" line: user nice system idle iowait irq softirq steal.
bool read_stat(const std::string& text, ConditionSample* s) {
    std::istringstream in(text);
    std::string label;
    if (!(in >> label) || label != "cpu") return false;
    std::vector<uint64_t> f;
    uint64_t v = 0;
    while (f.size() < 8 && in >> v) f.push_back(v);
    // The first four columns, user to idle, are the least that makes a usable sample; columns a
    // shorter line lacks count as zero through the resize below.
    if (f.size() < 4) return false;
    f.resize(8, 0);
    // Idle and iowait enter only the total. For "cpu 100 0 50 800 40 5 5 0" busy is 100+0+50+5+5+0
    // = 160 and total is 160+800+40 = 1000. Reading stops after eight columns because the kernel
    // already counts the guest times that follow in user and nice.
    s->busyTicks = f[0] + f[1] + f[2] + f[5] + f[6] + f[7];
    s->totalTicks = s->busyTicks + f[3] + f[4];
    s->stealTicks = f[7];
    return true;
}

// utime stime cutime cstime: fields 14 to 17, counted after the command's
// closing parenthesis (the command may hold blanks and parentheses).
uint64_t own_ticks(const std::string& text) {
    // The last parenthesis is the one that closes the command: for "7 (a) b) S 1" a search from
    // the front would stop inside the name and shift every field.
    size_t paren = text.rfind(')');
    if (paren == std::string::npos) return 0;
    std::istringstream in(text.substr(paren + 1));
    std::string field;
    uint64_t sum = 0;
    // The first word after the parenthesis is field 3, the state, so n carries the field's number
    // in the whole line. A text that ends early gives the sum of what was read.
    for (int n = 3; n <= 17 && in >> field; ++n) {
        if (n < 14) continue;
        // stoll throws on a word that is no number; the sum so far is then dropped, so a malformed
        // line gives 0 and not a partial count.
        try {
            sum += static_cast<uint64_t>(std::stoll(field));
        } catch (...) {
            return 0;
        }
    }
    return sum;
}

// Finds the flag as a whole word in the first line that starts with "flags"; a text without such a
// line gives false.
bool has_hypervisor_flag(const std::string& cpuinfo) {
    std::istringstream in(cpuinfo);
    std::string line;
    while (std::getline(in, line)) {
        if (line.compare(0, 5, "flags") != 0) continue;
        std::istringstream words(line.substr(line.find(':') + 1));
        std::string w;
        while (words >> w)
            if (w == "hypervisor") return true;
        return false;  // the first processor's flags say it
    }
    return false;
}

// Entries of a directory whose names pass `keep`, in no particular order;
// none when it cannot be read.
template <typename Keep>
std::vector<std::string> entries(const std::string& dir, Keep keep) {
    std::vector<std::string> out;
    // An error at the open or at a later step ends the loop, and the names gathered until then are
    // returned.
    std::error_code ec;
    // Stepped with an error code: the range-for's increment could throw.
    for (std::filesystem::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (keep(name)) out.push_back(name);
    }
    return out;
}

// Takes "cpu0" and "cpu12", but not "cpu" alone nor its neighbours "cpufreq" and "cpuidle".
bool is_cpu_dir(const std::string& name) {
    return name.size() > 3 && name.compare(0, 3, "cpu") == 0 &&
           name.find_first_not_of("0123456789", 3) == std::string::npos;
}

// The size test must come first: the subtraction would wrap around for a string shorter than the
// tail.
bool ends_with(const std::string& s, const std::string& tail) {
    return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

bool read_count(const std::string& path, uint64_t* v) {
    std::istringstream in(ReadSmallFile(path));
    return static_cast<bool>(in >> *v);
}

// core_throttle_count and package_throttle_count of every processor (the
// power-limit counters beside them are not thermal).
void read_throttling(const std::string& cpuDir, ConditionSample* s) {
    for (const std::string& cpu : entries(cpuDir, is_cpu_dir)) {
        const std::string dir = cpuDir + "/" + cpu + "/thermal_throttle";
        for (const std::string& name :
             entries(dir, [](const std::string& n) { return ends_with(n, "_throttle_count"); })) {
            uint64_t v = 0;
            if (!read_count(dir + "/" + name, &v)) continue;
            // Set as soon as one counter could be read, even at zero, so that "never throttled"
            // can be told from "no counters here".
            s->throttleCounters = true;
            s->throttleEvents += v;
        }
    }
}

std::string first_word(const std::string& path) {
    std::istringstream in(ReadSmallFile(path));
    std::string w;
    in >> w;
    return w;
}

bool read_on_battery(const std::string& supplyDir) {
    // Both are gathered over all supplies before the answer, since the directory gives them in no
    // fixed order: one online charger outweighs a discharging battery found before or after it.
    bool external = false, discharging = false;
    for (const std::string& name : entries(supplyDir, [](const std::string&) { return true; })) {
        const std::string dir = supplyDir + "/" + name + "/";
        const std::string type = first_word(dir + "type");
        if (type == "Battery") {
            // A battery with scope "Device" belongs to a peripheral such as a wireless mouse and
            // says nothing of what powers the computer.
            if (first_word(dir + "scope") == "Device") continue;
            if (first_word(dir + "status") == "Discharging") discharging = true;
        } else if (!type.empty() && first_word(dir + "online") == "1") {
            external = true;  // Mains, USB and its kinds, Wireless
        }
    }
    return discharging && !external;
}

void read_swapping(const std::string& vmstat, ConditionSample* s) {
    std::istringstream in(vmstat);
    std::string key;
    uint64_t v = 0;
    int found = 0;
    // Reads pairs of a name and a number, and stops at the end or at the first pair that does not
    // parse.
    while (in >> key >> v) {
        if (key == "pswpin") {
            s->swapPagesIn = v;
            ++found;
        } else if (key == "pswpout") {
            s->swapPagesOut = v;
            ++found;
        }
    }
    // Only both counters together make the pair usable; with one missing, the other may be filled
    // in but the flag stays false.
    s->swapCounters = found == 2;
}

}  // namespace

ConditionSample SampleConditions(const std::string& rootIn) {
    // The paths below start with their own slash, so "/" becomes the empty prefix; another root
    // such as "/tmp/t" gives "/tmp/t/proc/stat".
    const std::string root = rootIn == "/" ? "" : rootIn;
    ConditionSample s;
    std::istringstream load(ReadSmallFile(root + "/proc/loadavg"));
    load >> s.loadAverage;
    // Validity rests on /proc/stat alone: a sample without governor, battery or swap data is still
    // valid. The tick, throttle and swap figures are running totals, so activity over a time is
    // the difference of two samples.
    s.valid = read_stat(ReadSmallFile(root + "/proc/stat"), &s);
    s.ownTicks = own_ticks(ReadSmallFile(root + "/proc/self/stat"));
    std::istringstream gov(ReadSmallFile(root + "/sys/devices/system/cpu/cpu0/cpufreq/scaling_governor"));
    gov >> s.governor;
    s.hypervisor = has_hypervisor_flag(ReadSmallFile(root + "/proc/cpuinfo"));
    read_throttling(root + "/sys/devices/system/cpu", &s);
    s.onBattery = read_on_battery(root + "/sys/class/power_supply");
    read_swapping(ReadSmallFile(root + "/proc/vmstat"), &s);
    return s;
}

}  // namespace plat
