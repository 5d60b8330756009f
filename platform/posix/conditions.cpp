#include "plat/conditions.h"
#include "small_files.h"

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
    if (f.size() < 4) return false;
    f.resize(8, 0);
    s->busyTicks = f[0] + f[1] + f[2] + f[5] + f[6] + f[7];
    s->totalTicks = s->busyTicks + f[3] + f[4];
    s->stealTicks = f[7];
    return true;
}

// utime stime cutime cstime: fields 14 to 17, counted after the command's
// closing parenthesis (the command may hold blanks and parentheses).
uint64_t own_ticks(const std::string& text) {
    size_t paren = text.rfind(')');
    if (paren == std::string::npos) return 0;
    std::istringstream in(text.substr(paren + 1));
    std::string field;
    uint64_t sum = 0;
    for (int n = 3; n <= 17 && in >> field; ++n) {
        if (n < 14) continue;
        try {
            sum += static_cast<uint64_t>(std::stoll(field));
        } catch (...) {
            return 0;
        }
    }
    return sum;
}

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

}  // namespace

ConditionSample SampleConditions(const std::string& rootIn) {
    const std::string root = rootIn == "/" ? "" : rootIn;
    ConditionSample s;
    std::istringstream load(ReadSmallFile(root + "/proc/loadavg"));
    load >> s.loadAverage;
    s.valid = read_stat(ReadSmallFile(root + "/proc/stat"), &s);
    s.ownTicks = own_ticks(ReadSmallFile(root + "/proc/self/stat"));
    std::istringstream gov(ReadSmallFile(root + "/sys/devices/system/cpu/cpu0/cpufreq/scaling_governor"));
    gov >> s.governor;
    s.hypervisor = has_hypervisor_flag(ReadSmallFile(root + "/proc/cpuinfo"));
    return s;
}

}  // namespace plat
