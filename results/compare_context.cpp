// SPDX-License-Identifier: GPL-3.0-or-later
#include "results/compare_context.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

using nlohmann::json;

namespace {

// Reads from a result document the settings and the machine of its run, puts them into words and
// warns where later runs differ from the first. run_context fills a RunContext through member and
// the typed readers, which turn an absent or wrongly typed value into an empty string or nullopt.
// settings_text and machine_text put such gaps into words or skip them, and comparison_warnings
// does not take an unknown value for a difference.
const json& member(const json& object, const char* key) {
    // Being static, the null can be returned by reference; as it is no object, a lookup inside an
    // absent section ends here again.
    static const json none;
    return object.is_object() && object.contains(key) ? object[key] : none;
}

std::string text(const json& v) { return v.is_string() ? v.get<std::string>() : ""; }
std::optional<bool> flag(const json& v) { return v.is_boolean() ? std::optional<bool>(v.get<bool>()) : std::nullopt; }
// A number written with a fraction, such as 15.0, is no integer to the JSON library and gives
// nullopt.
std::optional<int64_t> count(const json& v) {
    return v.is_number_integer() ? std::optional<int64_t>(v.get<int64_t>()) : std::nullopt;
}

std::string run_name(size_t k) { return "run " + std::to_string(k + 1); }

// Whether the two runs measured the CPU section at all.
bool has_cpu(const RunContext& c) { return c.sections.empty() || c.sections == "all" || c.sections == "cpu"; }

}  // namespace

RunContext run_context(const json& doc) {
    RunContext c;
    const json& settings = member(doc, "settings");
    c.sections = text(member(settings, "sections"));
    c.multiThreaded = flag(member(settings, "multi_threaded"));
    c.longTest = flag(member(settings, "long_test"));
    const json& system = member(doc, "system");
    c.processor = text(member(system, "cpu_model"));
    c.kernel = text(member(system, "kernel"));
    c.cores = count(member(system, "logical_cores"));
    c.memoryBytes = count(member(system, "memory_bytes"));
    c.startedAt = text(member(doc, "started_at"));
    return c;
}

std::string settings_text(const RunContext& c) {
    // The first test asks whether the value is known, the second reads it, so a known false shows
    // as "single-threaded" and not as "?".
    const std::string threads = !c.multiThreaded ? "?" : *c.multiThreaded ? "multi-threaded" : "single-threaded";
    const std::string length = !c.longTest ? "?" : *c.longTest ? "long test" : "short test";
    return (c.sections.empty() ? "?" : c.sections) + ", " + threads + ", " + length;
}

std::string machine_text(const RunContext& c) {
    std::string out;
    auto add = [&](const std::string& part) {
        if (!part.empty()) out += (out.empty() ? "" : ", ") + part;
    };
    add(c.processor);
    if (c.cores) add(std::to_string(*c.cores) + " cores");
    if (c.memoryBytes) {
        char buf[32];
        // 25232932864 bytes divided by 1073741824 show as "23.5 GiB".
        std::snprintf(buf, sizeof buf, "%.1f GiB", static_cast<double>(*c.memoryBytes) / (1024.0 * 1024 * 1024));
        add(buf);
    }
    add(c.kernel);
    return out.empty() ? "machine not recorded" : out;
}

std::vector<std::string> comparison_warnings(const std::vector<RunContext>& runs) {
    std::vector<std::string> said;
    if (runs.empty()) return said;
    const RunContext& first = runs.front();
    // Runs are held against run 1 alone: a difference between runs 2 and 3 shows only through what
    // each says about run 1.
    for (size_t k = 1; k < runs.size(); ++k) {
        const RunContext& r = runs[k];
        const std::string me = run_name(k);
        // Both optionals must be known before they are read. A run of the disk section alone gets
        // no warning about threads.
        if (has_cpu(first) && has_cpu(r) && first.multiThreaded && r.multiThreaded &&
            *first.multiThreaded != *r.multiThreaded)
            said.push_back(me + " is " + (*r.multiThreaded ? "multi" : "single") + "-threaded, run 1 " +
                           (*first.multiThreaded ? "multi" : "single") +
                           "-threaded: the CPU figures are not comparable");
        if (first.longTest && r.longTest && *first.longTest != *r.longTest)
            said.push_back(me + " is a " + (*r.longTest ? "long" : "short") + " test, run 1 a " +
                           (*first.longTest ? "long" : "short") +
                           " test: the figures are measured over different numbers of tries and loops");
        // Collects the parts that differ for one sentence. Memory counts as equal while the gap is
        // at most a twentieth of the larger size: 15.5 against 16 GiB passes (0.5 * 20 = 10), 15
        // against 16 does not (1 * 20 = 20).
        std::string differs;
        // Both conditions are worked out before the call, so known does not protect same: the
        // memory test has to check its optionals again before it reads them.
        auto part = [&](bool known, bool same, const char* name) {
            if (known && !same) differs += (differs.empty() ? "" : ", ") + std::string(name);
        };
        part(!first.processor.empty() && !r.processor.empty(), first.processor == r.processor, "processor");
        part(first.cores && r.cores, first.cores == r.cores, "cores");
        // The memory the kernel reports moves a little between boots of one machine.
        part(first.memoryBytes && r.memoryBytes,
             first.memoryBytes && r.memoryBytes &&
                 std::llabs(*first.memoryBytes - *r.memoryBytes) * 20 <= std::max(*first.memoryBytes, *r.memoryBytes),
             "memory");
        part(!first.kernel.empty() && !r.kernel.empty(), first.kernel == r.kernel, "kernel");
        if (!differs.empty())
            said.push_back(me + " ran on another machine than run 1 (" + differs +
                           "): the figures compare the machines as much as the runs");
    }
    return said;
}
