// SPDX-License-Identifier: GPL-3.0-or-later
// The machine's description from the kernel's own files: /proc/cpuinfo,
// /proc/meminfo, the processor topology in /sys, /etc/os-release.
#include <sys/utsname.h>

#include <cctype>
#include <filesystem>
#include <set>
#include <sstream>
#include <utility>

#include "plat/sysinfo.h"
#include "small_files.h"

namespace plat {

namespace {

// Gives an empty string when there is nothing but blanks, so callers can test empty() for a
// missing value.
std::string trim(std::string s) {
    size_t b = s.find_first_not_of(" \t\r\n");
    if (b == std::string::npos) return {};
    size_t e = s.find_last_not_of(" \t\r\n");
    return s.substr(b, e - b + 1);
}

// "key<blanks>: value" lines, as /proc/cpuinfo and /proc/meminfo have them.
bool split_field(const std::string& line, std::string* key, std::string* value) {
    // Splits at the first colon, so later colons stay in the value. Without a colon, key and value
    // keep what they held before.
    size_t colon = line.find(':');
    if (colon == std::string::npos) return false;
    *key = trim(line.substr(0, colon));
    *value = trim(line.substr(colon + 1));
    return true;
}

// Demands a leading digit, so empty text and "-1" give the fallback. stoll stops at the first
// non-digit, which lets "48K" read as 48; a number too large for long long throws and also gives
// the fallback.
long long to_number(const std::string& s, long long fallback) {
    if (s.empty() || !std::isdigit(static_cast<unsigned char>(s[0]))) return fallback;
    try {
        return std::stoll(s);
    } catch (...) {
        return fallback;
    }
}

// "48K", "2048K", "32M": sysfs cache sizes.
uint64_t cache_bytes(const std::string& s) {
    // A positive n proves that s is not empty, which back() needs. "48K" becomes 48 << 10 = 49152
    // bytes; without a known unit the number counts as bytes.
    long long n = to_number(s, 0);
    if (n <= 0) return 0;
    char unit = s.back();
    if (unit == 'K') return static_cast<uint64_t>(n) << 10;
    if (unit == 'M') return static_cast<uint64_t>(n) << 20;
    if (unit == 'G') return static_cast<uint64_t>(n) << 30;
    return static_cast<uint64_t>(n);
}

void read_cpuinfo(const std::string& root, SystemInfo* info, std::set<std::pair<long long, long long>>* cores,
                  std::set<long long>* packages) {
    std::istringstream in(ReadSmallFile(root + "/proc/cpuinfo"));
    std::string line, key, value;
    // Carries the latest "physical id" to the "core id" lines after it; until one is read, core
    // ids are ignored.
    long long package = -1;
    while (std::getline(in, line)) {
        if (!split_field(line, &key, &value)) continue;
        if (key == "processor") ++info->logicalCores;
        else if (key == "model name" && info->cpuModel.empty()) info->cpuModel = value;
        else if (key == "physical id") package = to_number(value, -1);
        else if (key == "core id" && package >= 0) {
            // Core ids can repeat between packages, so the pair is the identity. Hardware threads
            // sharing a core insert the same pair, and the set counts it once.
            cores->insert({package, to_number(value, -1)});
            packages->insert(package);
        }
    }
}

// The topology of every cpuN directory: the kernel's word on packages and
// cores, also where /proc/cpuinfo does not give them.
void read_topology(const std::string& cpuDir, std::set<std::pair<long long, long long>>* cores,
                   std::set<long long>* packages, int* cpus) {
    std::error_code ec;
    // Collected apart from the caller's sets, so what /proc/cpuinfo gave survives when no topology
    // can be read here.
    std::set<std::pair<long long, long long>> found;
    std::set<long long> foundPackages;
    int n = 0;
    // Stepped with an error code: the range-for's increment could throw.
    for (std::filesystem::directory_iterator it(cpuDir, ec), end; !ec && it != end; it.increment(ec)) {
        const std::filesystem::directory_entry& entry = *it;
        const std::string name = entry.path().filename().string();
        // Accepts "cpu0" or "cpu12" but not "cpufreq"; the length test rejects a bare "cpu", which
        // has no character left to fail the digit search.
        if (name.size() < 4 || name.compare(0, 3, "cpu") != 0 ||
            name.find_first_not_of("0123456789", 3) != std::string::npos)
            continue;
        // Counted before the ids are read, so a CPU without usable topology still adds to the
        // total.
        ++n;
        const std::string topo = entry.path().string() + "/topology/";
        long long package = to_number(trim(ReadSmallFile(topo + "physical_package_id")), -1);
        long long core = to_number(trim(ReadSmallFile(topo + "core_id")), -1);
        if (package < 0 || core < 0) continue;
        found.insert({package, core});
        foundPackages.insert(package);
    }
    *cpus = n;
    if (!found.empty()) {
        *cores = std::move(found);
        *packages = std::move(foundPackages);
    }
}

void read_caches(const std::string& cpu0, SystemInfo* info) {
    for (int i = 0;; ++i) {
        const std::string dir = cpu0 + "/cache/index" + std::to_string(i) + "/";
        const std::string level = trim(ReadSmallFile(dir + "level"));
        // The cache directories are numbered from 0, and the first one without a level ends the
        // list.
        if (level.empty()) break;
        CacheInfo c;
        c.level = static_cast<int>(to_number(level, 0));
        c.type = trim(ReadSmallFile(dir + "type"));
        c.bytes = cache_bytes(trim(ReadSmallFile(dir + "size")));
        info->caches.push_back(c);
    }
}

std::string os_release_name(const std::string& root) {
    std::string text = ReadSmallFile(root + "/etc/os-release");
    if (text.empty()) text = ReadSmallFile(root + "/usr/lib/os-release");
    std::istringstream in(text);
    std::string line, name;
    while (std::getline(in, line)) {
        std::string key = line.substr(0, line.find('='));
        // PRETTY_NAME wins wherever it stands, while NAME only fills in until something better
        // comes; the first non-empty NAME is kept.
        if (key != "PRETTY_NAME" && !(key == "NAME" && name.empty())) continue;
        std::string value = trim(line.substr(key.size() + 1));
        // Only a matching pair of quotes is removed; the size test keeps a lone quote from
        // counting as both ends.
        if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front())
            value = value.substr(1, value.size() - 2);
        name = value;
        if (key == "PRETTY_NAME") break;
    }
    return name;
}

}  // namespace

SystemInfo GatherSystemInfo(const std::string& rootIn) {
    // The paths added below start with a slash, so "/" becomes empty, which also marks the running
    // system for the uname fallback.
    const std::string root = rootIn == "/" ? "" : rootIn;
    SystemInfo info;
    std::set<std::pair<long long, long long>> cores;
    std::set<long long> packages;
    read_cpuinfo(root, &info, &cores, &packages);
    const std::string cpuDir = root + "/sys/devices/system/cpu";
    int cpus = 0;
    // Runs after read_cpuinfo because its findings replace those sets rather than add to them.
    read_topology(cpuDir, &cores, &packages, &cpus);
    if (info.logicalCores == 0) info.logicalCores = cpus;
    // With no core ids from either source, every logical CPU counts as a core.
    info.physicalCores = cores.empty() ? info.logicalCores : static_cast<int>(cores.size());
    info.packages = packages.empty() ? (info.logicalCores > 0 ? 1 : 0) : static_cast<int>(packages.size());
    // cpufreq reports kHz: 3600000 becomes 3600 MHz, and an unreadable value becomes 0.
    long long khz = to_number(trim(ReadSmallFile(cpuDir + "/cpu0/cpufreq/cpuinfo_max_freq")), 0);
    info.maxFrequencyMHz = static_cast<uint32_t>(khz / 1000);
    read_caches(cpuDir + "/cpu0", &info);

    // "MemTotal: 2048 kB" yields 2048, then 2048 * 1024 = 2097152 bytes.
    std::istringstream mem(ReadSmallFile(root + "/proc/meminfo"));
    std::string line, key, value;
    while (std::getline(mem, line))
        if (split_field(line, &key, &value) && key == "MemTotal")
            info.memoryBytes = static_cast<uint64_t>(to_number(value, 0)) * 1024;

    const std::string ostype = trim(ReadSmallFile(root + "/proc/sys/kernel/ostype"));
    const std::string release = trim(ReadSmallFile(root + "/proc/sys/kernel/osrelease"));
    // The outer trim drops the joining space when a part is missing, so the empty() test below
    // works.
    info.kernel = trim(ostype + " " + release);
    struct utsname u;
    if (uname(&u) == 0) {
        info.machine = u.machine;
        // uname describes the running kernel, so it may not stand in for a tree under another
        // root.
        if (info.kernel.empty() && root.empty()) info.kernel = std::string(u.sysname) + " " + u.release;
    }
    info.distribution = os_release_name(root);
    return info;
}

}  // namespace plat
