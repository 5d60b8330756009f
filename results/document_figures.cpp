// SPDX-License-Identifier: GPL-3.0-or-later
#include "results/document_figures.h"

#include <initializer_list>

using nlohmann::json;

namespace {

// Checks the members `keys` of `object` (at `path`); the first fault.
std::optional<std::string> check(const json& object, const std::string& path, std::initializer_list<const char*> keys) {
    // An absent section arrives here as null and passes; the type of the section itself is not
    // judged.
    if (!object.is_object()) return std::nullopt;
    for (const char* key : keys) {
        if (!object.contains(key)) continue;
        const json& v = object[key];
        if (v.is_number() || v.is_null()) continue;
        // Numbers and null are gone by now, so what is no string, boolean or array is an object.
        const char* what = v.is_string() ? "a string" : v.is_boolean() ? "a boolean" : v.is_array() ? "an array" : "an object";
        return path + "." + key + " is " + what + ", not a number";
    }
    return std::nullopt;
}

// Calls each with every item and its path, counted from 0 as in "$.cpu.tests[3]", and stops at the
// first fault. What is no array passes without a fault.
template <class Each>
std::optional<std::string> each_item(const json& list, const std::string& path, Each each) {
    if (!list.is_array()) return std::nullopt;
    for (size_t k = 0; k < list.size(); ++k)
        if (std::optional<std::string> fault = each(list[k], path + "[" + std::to_string(k) + "]")) return fault;
    return std::nullopt;
}

const json& member(const json& object, const char* key) {
    // A shared null stands for what is absent, so check and each_item can take the result without
    // a test of their own.
    static const json none;
    return object.is_object() && object.contains(key) ? object[key] : none;
}

std::optional<std::string> cpu_fault(const json& cpu) {
    if (auto f = each_item(member(cpu, "tests"), "$.cpu.tests", [](const json& t, const std::string& p) {
            return check(t, p, {"index", "rate", "score", "tries", "stdev", "half_width_percent"});
        }))
        return f;
    return check(member(cpu, "marks"), "$.cpu.marks", {"overall", "integer", "fpu"});
}

std::optional<std::string> disk_fault(const json& disk) {
    // The return type is spelled out because the lambda returns both an optional and nullopt, from
    // which none can be deduced. Unlike the other sections, disk is itself the list. A text in its
    // first drive gives "$.disk[0].cached.megabytes_per_second is a string, not a number".
    return each_item(disk, "$.disk", [](const json& d, const std::string& p) -> std::optional<std::string> {
        if (auto f = check(d, p, {"loops", "average_megabytes_per_second", "score"})) return f;
        for (const char* phase : {"cached", "uncached"})
            if (auto f = check(member(d, phase), p + "." + phase, {"megabytes_per_second"})) return f;
        return std::nullopt;
    });
}

std::optional<std::string> video_fault(const json& video) {
    if (auto f = each_item(member(video, "tests"), "$.video.tests", [](const json& t, const std::string& p) {
            return check(t, p, {"elapsed_ms", "count", "rate", "score"});
        }))
        return f;
    // These figures stand beside the list of tests, directly in the section.
    return check(video, "$.video", {"total", "rectcount1", "rectcount2"});
}

}  // namespace

// Goes through CPU, disk and video in this order and reports one fault, even if there are more.
// Types alone are checked, not ranges: a negative rate passes.
std::optional<std::string> misplaced_figure(const json& doc) {
    if (auto f = cpu_fault(member(doc, "cpu"))) return f;
    if (auto f = disk_fault(member(doc, "disk"))) return f;
    return video_fault(member(doc, "video"));
}
