// SPDX-License-Identifier: GPL-3.0-or-later
#include "history/listing.h"

#include <cstdio>
#include <nlohmann/json.hpp>

#include "plat/localtime.h"

namespace history {

std::string mark_text(const std::optional<double>& mark) {
    if (!mark) return "-";
    char buf[32];
    // The cast drops the fraction towards zero, so 1234.9 shows as "1234".
    std::snprintf(buf, sizeof buf, "%lld", static_cast<long long>(*mark));
    return buf;
}

namespace {

// Keeps the fraction that mark_text drops, and gives JSON null, not "-", for an absent mark.
nlohmann::ordered_json mark_json(const std::optional<double>& mark) {
    return mark ? nlohmann::ordered_json(*mark) : nlohmann::ordered_json(nullptr);
}

}  // namespace

std::string local_time_text(int64_t seconds) {
    const plat::LocalTime t = plat::LocalTimeAt(seconds);
    char buf[64];
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02d %02d:%02d", t.year, t.month, t.day, t.hour, t.minute);
    return buf;
}

std::string settings_text(const StoredRun& r) {
    return r.sections + (r.multi_threaded ? ", multi" : ", single") + (r.long_test ? ", long" : ", short");
}

std::string utc_text(int64_t seconds) {
    // Days since 1970 to a civil date (proleptic Gregorian calendar).
    int64_t days = seconds / 86400, rest = seconds % 86400;
    // Division rounds towards zero, so a time before 1970 leaves a negative rest. -1 gives days 0
    // and rest -1, which become day -1 and 86399: 1969-12-31T23:59:59Z.
    if (rest < 0) rest += 86400, --days;
    // Counts days from 0000-03-01. With years starting in March the leap day falls at the end of
    // the year and needs no case of its own.
    const int64_t z = days + 719468;
    // An era is 400 years or 146097 days; the subtraction makes negative values round down.
    const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const int64_t doe = z - era * 146097;
    // Takes the leap days out before dividing by 365, which gives a year of the era from 0 to 399.
    // Day 0 (1970-01-01) has era 4, doe 135080 and yoe 369.
    const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    // mp counts months from March as 0; five of them in a row from March have 153 days. For
    // 1970-01-01, doy 306 gives mp 10, day 1, month 1.
    const int64_t mp = (5 * doy + 2) / 153;
    const int64_t day = doy - (153 * mp + 2) / 5 + 1;
    const int64_t month = mp < 10 ? mp + 3 : mp - 9;
    // January and February close the March year, so they belong to the next calendar year: 369 +
    // 1600 + 1 = 1970.
    const int64_t year = yoe + era * 400 + (month <= 2 ? 1 : 0);
    char buf[128];
    std::snprintf(buf, sizeof buf, "%04lld-%02lld-%02lldT%02lld:%02lld:%02lldZ", static_cast<long long>(year),
                  static_cast<long long>(month), static_cast<long long>(day), static_cast<long long>(rest / 3600),
                  static_cast<long long>(rest / 60 % 60), static_cast<long long>(rest % 60));
    return buf;
}

std::string listing_text(const std::vector<StoredRun>& runs, bool with_host) {
    char line[256];
    // The heading and the rows share this format, which keeps the columns aligned.
    const char* const row = "%5s  %-16s  %-19s  %9s  %9s  %9s  %9s  %9s  %8s\n";
    // A host column first where runs of many machines are listed; a name
    // too long for it keeps its first 20 bytes.
    auto host_column = [&](const std::string& host) {
        // Each cell is 22 bytes, padding and gap included: "box" gets 17 blanks and then two more.
        return with_host ? (host.substr(0, 20) + std::string(host.size() < 20 ? 20 - host.size() : 0, ' ') + "  ")
                         : std::string();
    };
    std::snprintf(line, sizeof line, row, "ID", "Date", "Settings", "Overall", "Integer", "FPU", "Disk", "Video",
                  "Warnings");
    std::string text = host_column("Host") + line;
    for (const StoredRun& r : runs) {
        std::snprintf(line, sizeof line, row, std::to_string(r.id).c_str(), local_time_text(r.finished_at).c_str(),
                      settings_text(r).c_str(), mark_text(r.overall).c_str(), mark_text(r.integer_mark).c_str(),
                      mark_text(r.fpu_mark).c_str(), mark_text(r.disk_mark).c_str(), mark_text(r.video_mark).c_str(),
                      std::to_string(r.warnings).c_str());
        text += host_column(r.host) + line;
    }
    return text;
}

std::string listing_json(const std::vector<StoredRun>& runs) {
    using json = nlohmann::ordered_json;
    // An explicit array, so that no runs print as [] and not as null.
    json list = json::array();
    for (const StoredRun& r : runs) {
        // Each inner pair that starts with a string becomes a member of an object, and
        // ordered_json keeps the members in the order written here.
        list.push_back({{"id", r.id},
                        {"finished_at", utc_text(r.finished_at)},
                        {"host", r.host},
                        {"settings",
                         {{"sections", r.sections}, {"multi_threaded", r.multi_threaded}, {"long_test", r.long_test}}},
                        {"marks",
                         {{"overall", mark_json(r.overall)},
                          {"integer", mark_json(r.integer_mark)},
                          {"fpu", mark_json(r.fpu_mark)},
                          {"disk", mark_json(r.disk_mark)},
                          {"video", mark_json(r.video_mark)}}},
                        {"warnings", r.warnings}});
    }
    json doc = {{"format", "quobrix-history"}, {"version", 1}, {"runs", list}};
    // With the replace handler, bytes that are not valid UTF-8, in a host name for instance,
    // become U+FFFD; the default handler would throw.
    return doc.dump(2, ' ', false, json::error_handler_t::replace) + "\n";
}

}  // namespace history
