// SPDX-License-Identifier: GPL-3.0-or-later
#include "results/report_model.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>

#include "plat/chart.h"
#include "results/size_notes.h"

namespace {

using json = nlohmann::json;

// Turns the JSON of the result documents into a model that a report can lay out with the documents
// side by side. build_report_model goes through the sources once for facts, warnings and contexts,
// then builds the tables, to which it adds error bars and a choice of scale. A document's index in
// `sources` is its index in the model's lists, in a fact's values and in a row's figures. Lookups
// pass nullptr along for what a document lacks, which ends as a dash, so incomplete documents need
// no separate handling.
const char* const kAbsent = "\xE2\x80\x94";  // an em dash

// The member `key` of `o`, or nullptr when `o` is no object or lacks it.
const json* member(const json* o, const char* key) {
    // Accepting nullptr is what lets lookups be chained without a test at each step. The pointer
    // returned refers into the document and lasts only as long as it does. A member whose value is
    // JSON null still gives a pointer, not nullptr.
    if (o == nullptr || !o->is_object()) return nullptr;
    auto it = o->find(key);
    return it == o->end() ? nullptr : &*it;
}

// Follows the keys inwards; once one is missing, the remaining steps stay at nullptr. With {"cpu",
// "tests"}, a document without "cpu" gives the same result as one whose "cpu" has no "tests".
const json* path(const json& doc, std::initializer_list<const char*> keys) {
    const json* at = &doc;
    for (const char* key : keys) at = member(at, key);
    return at;
}

// Anything but a number counts as absent, a number in quotes included. The JSON type decides the
// decimals: 1234 reads "1,234", while 1234.5 reads "1,234.50".
ReportFigure figure_of(const json* v) {
    ReportFigure f;
    if (v == nullptr || !v->is_number()) {
        f.text = kAbsent;
        return f;
    }
    f.present = true;
    f.value = v->get<double>();
    f.text = format_figure(f.value, v->is_number_integer());
    return f;
}

// For a single value of a type not known beforehand. JSON null, arrays and objects give the dash;
// fact_text deals with arrays before it comes here.
std::string text_of(const json* v) {
    if (v == nullptr) return kAbsent;
    if (v->is_string()) return v->get<std::string>();
    if (v->is_boolean()) return v->get<bool>() ? "yes" : "no";
    if (v->is_number()) return format_figure(v->get<double>(), v->is_number_integer());
    return kAbsent;
}

// The unit is chosen before rounding: 49152 gives "48 KiB" and 1572864 gives "1.5 MiB", but
// 1048575, one byte short of a MiB, gives "1024 KiB". Below 1024 the count is written out, as in
// "1,023 bytes".
std::string bytes_text(double bytes) {
    char buf[64];
    if (bytes >= 1024.0 * 1024 * 1024)
        std::snprintf(buf, sizeof buf, "%.1f GiB", bytes / (1024.0 * 1024 * 1024));
    else if (bytes >= 1024.0 * 1024)
        std::snprintf(buf, sizeof buf, "%.1f MiB", bytes / (1024.0 * 1024));
    else if (bytes >= 1024.0)
        std::snprintf(buf, sizeof buf, "%.0f KiB", bytes / 1024.0);
    else
        return format_figure(bytes, true) + " bytes";
    return buf;
}

bool ends_with(const std::string& s, const char* tail) {
    const std::string t = tail;
    // The key must be longer than the ending. A key that is nothing but "_ms" does not match, so
    // name_of cannot strip a name down to nothing.
    return s.size() > t.size() && s.compare(s.size() - t.size(), t.size(), t) == 0;
}

// A fact's text; the key's ending says what its number counts.
std::string fact_text(const std::string& key, const json* v) {
    if (v != nullptr && v->is_number()) {
        const double n = v->get<double>();
        // The endings apply to numbers only; a string under a key such as "size_bytes" is shown as
        // it stands.
        if (ends_with(key, "_bytes")) return bytes_text(n);
        if (ends_with(key, "_mhz")) return text_of(v) + " MHz";
        if (ends_with(key, "_percent")) return text_of(v) + " %";
        if (ends_with(key, "_ms")) return text_of(v) + " ms";
    }
    if (v != nullptr && v->is_array()) {
        std::string out;
        for (const json& item : *v) {
            std::string one;
            if (key == "caches") {  // "L1 Data 48 KiB"
                one = "L" + text_of(member(&item, "level")) + " " + text_of(member(&item, "type"));
                if (const json* b = member(&item, "bytes"); b != nullptr && b->is_number())
                    one += " " + bytes_text(b->get<double>());
            } else if (item.is_object()) {
                // An object in a list is written as its keys and values, each value going through
                // fact_text again so that its own key's ending counts: {"name": "a", "size_bytes":
                // 2048} becomes "name a, size_bytes 2 KiB". Commas part the fields and semicolons
                // the items.
                for (auto it = item.begin(); it != item.end(); ++it)
                    one += (one.empty() ? "" : ", ") + it.key() + " " + fact_text(it.key(), &*it);
            } else {
                one = text_of(&item);
            }
            out += (out.empty() ? "" : "; ") + one;
        }
        // An empty list was recorded and says "none"; a list that was never recorded gets the
        // dash.
        return out.empty() ? "none" : out;
    }
    return text_of(v);
}

// Names of the fields the result format has; other fields (a newer
// program's) are named after their keys.
const std::map<std::string, std::string>& known_names() {
    // Names that usually follow a prefix are in lower case, and name_of raises the first letter
    // where one stands alone. It never lowers one, so a name that begins with a capital here keeps
    // it inside another too.
    static const std::map<std::string, std::string> names = {
        {"sections", "Sections"},
        {"multi_threaded", "Multi-threaded"},
        {"long_test", "Long test"},
        {"cpu_model", "Processor"},
        {"logical_cores", "Logical cores"},
        {"physical_cores", "Physical cores"},
        {"packages", "Packages"},
        {"max_frequency_mhz", "Highest frequency"},
        {"caches", "Caches"},
        {"memory_bytes", "Memory"},
        {"kernel", "Kernel"},
        {"machine", "Machine"},
        {"distribution", "Distribution"},
        {"toolkit", "Toolkit"},
        {"compiler", "Compiler"},
        {"build_type", "Build type"},
        {"optimized", "Optimized"},
        {"sanitizer", "Sanitizer"},
        {"start", "At the start"},
        {"end", "At the end"},
        {"load_average", "load average"},
        {"governor", "governor"},
        {"hypervisor", "hypervisor"},
        {"throttle_count", "throttling events"},
        {"on_battery", "on battery"},
        {"swap_pages_in", "pages swapped in"},
        {"swap_pages_out", "pages swapped out"},
        {"opengl", "OpenGL"},
        {"vendor", "vendor"},
        {"renderer", "renderer"},
        {"version", "version"},
        {"device", "device"},
        {"disk", "disk"},
        {"model", "model"},
        {"rotational", "rotational"},
        {"file_system", "file system"},
        {"mount_options", "mount options"},
        {"total_bytes", "size"},
        {"block_size", "block size"},
        {"caching_refused", "caching refused"},
        {"other_cpu_percent", "Other programs' CPU time"},
        {"steal_percent", "Time taken by the hypervisor"},
    };
    return names;
}

// A field's name; one inside another ("At the start, load average") goes on
// in lower case.
std::string name_of(const std::string& key, bool nested) {
    auto it = known_names().find(key);
    std::string name = it != known_names().end() ? it->second : key;
    if (it == known_names().end()) {
        // Takes the unit off an unknown key, because fact_text writes it beside the number. This
        // must come before the underscores are replaced, as the endings begin with one:
        // "fan_speed_percent" becomes "fan speed", then "Fan speed" when it is not nested.
        for (const char* unit : {"_bytes", "_mhz", "_percent", "_ms"})
            if (ends_with(name, unit)) name.erase(name.size() - std::char_traits<char>::length(unit));
        std::replace(name.begin(), name.end(), '_', ' ');
    }
    if (!nested && !name.empty() && name[0] >= 'a' && name[0] <= 'z') name[0] = static_cast<char>(name[0] - 'a' + 'A');
    return name;
}

// The fields of each group in the order the result format lists them;
// fields it does not know follow, by name.
const std::vector<std::string>& field_order() {
    static const std::vector<std::string> order = {
        "sections", "multi_threaded", "long_test", "cpu_model", "logical_cores", "physical_cores", "packages",
        "max_frequency_mhz", "caches", "memory_bytes", "kernel", "machine", "distribution", "toolkit",
        "compiler", "build_type", "optimized", "sanitizer", "start", "end", "other_cpu_percent", "steal_percent",
        "load_average", "governor", "hypervisor", "throttle_count", "on_battery", "swap_pages_in", "swap_pages_out",
        "vendor", "renderer", "version", "device", "disk", "model", "rotational", "file_system", "mount_options",
        "total_bytes", "block_size"};
    return order;
}

// The position in the list, or the list's length for a key that is not in it. All such keys share
// that last rank, and add_facts then sorts them by name.
size_t rank(const std::string& key) {
    const auto& order = field_order();
    return static_cast<size_t>(std::find(order.begin(), order.end(), key) - order.begin());
}

// Facts keyed by "group/path", in the order first seen.
struct FactTable {
    // Must be set before the first put, since each new fact gets this many values.
    size_t documents = 0;
    std::vector<ReportFact> facts;
    // Holds indexes into `facts`, which stay right as the vector grows but not if it is reordered;
    // sorting has to wait until the last put.
    std::map<std::string, size_t> where;

    // Sets one document's value of a fact, adding the fact when it is new. The other documents
    // start with the dash and keep it unless they bring a value. The name given first stays, and a
    // second put for the same document replaces the first.
    void put(const std::string& group, const std::string& id, const std::string& name, size_t doc, std::string text) {
        const std::string key = group + "/" + id;
        auto it = where.find(key);
        if (it == where.end()) {
            it = where.emplace(key, facts.size()).first;
            facts.push_back({group, name, std::vector<std::string>(documents, kAbsent)});
        }
        facts[it->second].values[doc] = std::move(text);
    }
};

// Flattens nested objects into single facts. `id` collects the keys and `prefix` the readable
// names: under "conditions", the field "load_average" inside "start" gets the id
// "conditions/start/load_average" and the name "At the start, load average". An object without
// fields adds nothing.
void add_facts(FactTable& table, const std::string& group, const json* object, size_t doc, const std::string& id,
               const std::string& prefix) {
    if (object == nullptr || !object->is_object()) return;
    std::vector<std::string> keys;
    for (auto it = object->begin(); it != object->end(); ++it) keys.push_back(it.key());
    // The listed order first, then the alphabet. It decides the order of facts only when they are
    // first put; a fact that only a later document has goes behind those already there.
    std::stable_sort(keys.begin(), keys.end(), [](const std::string& a, const std::string& b) {
        return rank(a) != rank(b) ? rank(a) < rank(b) : a < b;
    });
    for (const std::string& key : keys) {
        const json* v = member(object, key.c_str());
        const std::string name = prefix.empty() ? name_of(key, false) : prefix + ", " + name_of(key, true);
        if (v->is_object())
            add_facts(table, group, v, doc, id + "/" + key, name);
        else
            table.put(group, id + "/" + key, name, doc, fact_text(key, v));
    }
}

// Rows keyed by name, in the order first met in any document.
struct RowTable {
    ReportTable table;
    size_t documents = 0;
    std::map<std::string, size_t> where;

    // Finds or adds the row for `key`. The reference is good only until another row is added,
    // since that may move the rows, so callers fill it at once. Name and note come from the first
    // document that has the row.
    ReportTable::Row& row(const std::string& key, const std::string& name, const std::string& note) {
        auto it = where.find(key);
        if (it == where.end()) {
            it = where.emplace(key, table.rows.size()).first;
            ReportTable::Row r;
            r.name = name;
            r.note = note;
            ReportFigure none;
            none.text = kAbsent;
            // Gives a new row a full set of absent figures for every document, so that figures[d]
            // can be read even where document d never had this row. This needs `documents` and the
            // figure names to be set before.
            r.figures.assign(documents, std::vector<ReportFigure>(table.figureNames.size(), none));
            // NAN stands for a bar without an error; add_error_bars fills in what it can.
            r.chartErrors.assign(documents, NAN);
            table.rows.push_back(std::move(r));
        }
        return table.rows[it->second];
    }
};

// Two powers of ten between the smallest and the largest score (the
// reference's 100 among them) make a linear chart useless.
void choose_scale(ReportTable& t) {
    if (t.chartFigure < 0) return;
    // Both ends start at the reference's 100, so a single score can be enough to change the scale.
    double low = 100, high = 100;
    for (const ReportTable::Row& r : t.rows)
        for (const auto& doc : r.figures) {
            const ReportFigure& f = doc[static_cast<size_t>(t.chartFigure)];
            // Figures no chart can draw have no say in its scale.
            if (!f.present || !(f.value > 0) || !plat::ChartDraws(f.value, true)) continue;
            low = std::min(low, f.value);
            high = std::max(high, f.value);
        }
    // More than a factor of 100, not exactly that. Scores of 50 and 6000 give a logarithmic chart,
    // as 6000 > 5000; scores of 2 and 150 stay linear, as 150 is below 200.
    t.logarithmic = high > 100 * low;
}

ReportTable cpu_tests(const std::vector<ReportSource>& sources) {
    RowTable t;
    t.documents = sources.size();
    // The 1 after the empty row list picks the charted figure by its index in the names before it,
    // here "Score". Changing those names means checking this index, and the order of the figures
    // assigned below.
    t.table = {"CPU", "Tests", "Test", "Unit", {"Rate", "Score", "\xC2\xB1 %"}, {}, 1, "CPU test scores", false, {1, 1, 0}};
    std::vector<double> order;  // each row's index; tests without one go last
    for (size_t d = 0; d < sources.size(); ++d) {
        const json* tests = path(sources[d].document, {"cpu", "tests"});
        if (tests == nullptr || !tests->is_array()) continue;
        for (const json& test : *tests) {
            if (!test.is_object()) continue;
            const json* index = member(&test, "index");
            const std::string name = text_of(member(&test, "name"));
            // By name: a result file's line 1 (the mean of both sorts) is
            // another test than the string sort, though both come second.
            if (t.where.count(name) == 0)
                order.push_back(index != nullptr && index->is_number_integer() ? index->get<double>() : 1e9);
            ReportTable::Row& row = t.row(name, name, text_of(member(&test, "unit")));
            row.figures[d] = {figure_of(member(&test, "rate")), figure_of(member(&test, "score")),
                              figure_of(member(&test, "half_width_percent"))};
        }
    }
    // The test table's order, whichever document named a test first.
    std::vector<size_t> byIndex(order.size());
    for (size_t i = 0; i < byIndex.size(); ++i) byIndex[i] = i;
    // Sorts positions instead of rows, because the index to sort by is kept outside the row. Tests
    // with equal indexes stay in the order they were met.
    std::stable_sort(byIndex.begin(), byIndex.end(), [&](size_t a, size_t b) { return order[a] < order[b]; });
    std::vector<ReportTable::Row> rows;
    for (size_t i : byIndex) rows.push_back(t.table.rows[i]);
    // From here on `where` no longer matches the rows, so no row may be looked up or added through
    // `t` after this.
    t.table.rows = std::move(rows);
    return t.table;
}

ReportTable cpu_marks(const std::vector<ReportSource>& sources) {
    RowTable t;
    t.documents = sources.size();
    // The -1 means that the table has no charted figure; choose_scale and add_error_bars both
    // leave such a table alone.
    t.table = {"CPU", "Marks", "Mark", "", {"Score"}, {}, -1, "", false, {1}};
    const std::pair<const char*, const char*> marks[] = {
        {"overall", "Overall (QbxMarks)"}, {"integer", "Integer"}, {"fpu", "Floating point"}};
    for (size_t d = 0; d < sources.size(); ++d) {
        const json* m = path(sources[d].document, {"cpu", "marks"});
        if (m == nullptr || !m->is_object()) continue;
        // Once a document has a marks object, all three rows exist, and a mark it lacks shows the
        // dash. Documents without the object add no row, so the table stays empty if none has one.
        for (const auto& [key, name] : marks) t.row(key, name, "").figures[d] = {figure_of(member(m, key))};
        // Documents before the balanced mark have no such row.
        if (const json* balanced = member(m, "balanced"); balanced != nullptr)
            t.row("balanced", "Balanced (geometric mean)", "").figures[d] = {figure_of(balanced)};
    }
    return t.table;
}

ReportTable disk_drives(const std::vector<ReportSource>& sources) {
    RowTable t;
    t.documents = sources.size();
    t.table = {"Disk", "Drives", "Drive", "", {"Cached MB/s", "Uncached MB/s", "Score"}, {}, 2, "Disk scores", false, {1, 1, 1}};
    for (size_t d = 0; d < sources.size(); ++d) {
        const json* drives = member(&sources[d].document, "disk");
        if (drives == nullptr || !drives->is_array()) continue;
        for (const json& drive : *drives) {
            if (!drive.is_object()) continue;
            const std::string name = text_of(member(&drive, "drive"));
            // Drives are matched across documents by name alone. A document that lists the same
            // name twice shows the later entry.
            t.row(name, name, "").figures[d] = {figure_of(path(drive, {"cached", "megabytes_per_second"})),
                                                figure_of(path(drive, {"uncached", "megabytes_per_second"})),
                                                figure_of(member(&drive, "score"))};
        }
    }
    return t.table;
}

ReportTable video_tests(const std::vector<ReportSource>& sources) {
    RowTable t;
    t.documents = sources.size();
    // The charted figure is index 2, the score; the rate at index 1 is what add_error_bars scales
    // by.
    t.table = {"Video", "Tests", "Test", "", {"Time (ms)", "Rate", "Score"}, {}, 2, "Video test scores", false, {-1, 1, 1}};
    for (size_t d = 0; d < sources.size(); ++d) {
        const json* tests = path(sources[d].document, {"video", "tests"});
        if (tests == nullptr || !tests->is_array()) continue;
        for (const json& test : *tests) {
            if (!test.is_object()) continue;
            const std::string name = text_of(member(&test, "name"));
            t.row(name, name, "").figures[d] = {figure_of(member(&test, "elapsed_ms")),
                                                figure_of(member(&test, "rate")), figure_of(member(&test, "score"))};
        }
    }
    return t.table;
}

ReportTable video_total(const std::vector<ReportSource>& sources) {
    RowTable t;
    t.documents = sources.size();
    t.table = {"Video", "Total", "", "", {"Score"}, {}, -1, "", false, {1}};
    for (size_t d = 0; d < sources.size(); ++d) {
        const json* total = path(sources[d].document, {"video", "total"});
        // A document without a total adds no row, and build_report_model drops a table that has
        // none, so a report without video results has no such heading.
        if (total != nullptr) t.row("total", "Total video score", "").figures[d] = {figure_of(total)};
    }
    return t.table;
}

// "repeat.statistics" of a --repeat document; empty for any other.
std::vector<ReportStatistic> statistics_of(const json& doc) {
    std::vector<ReportStatistic> out;
    const json* list = path(doc, {"repeat", "statistics"});
    if (list == nullptr || !list->is_array()) return out;
    for (const json& s : *list) {
        if (!s.is_object()) continue;
        // An entry with missing parts is kept: missing names become the dash and missing numbers
        // absent figures. One without a section therefore matches no table row later.
        out.push_back({text_of(member(&s, "section")), text_of(member(&s, "test")), text_of(member(&s, "figure")),
                       figure_of(member(&s, "runs")), figure_of(member(&s, "mean")), figure_of(member(&s, "stdev")),
                       figure_of(member(&s, "cv_percent"))});
    }
    return out;
}

// The statistic of a table's row, by the name --compare and the statistics
// give it: a CPU or video test by its name, a drive by "drive X total".
const ReportStatistic* statistic_of(const std::vector<ReportStatistic>& stats, const ReportTable& t,
                                    const ReportTable::Row& r) {
    // Maps the table's title-case section to the lower-case one in the statistics. A row for the
    // drive "/home" is looked up as "drive /home total". The pointer returned refers into `stats`;
    // nullptr means that the row has no statistic.
    const std::string section = t.section == "CPU" ? "cpu" : t.section == "Disk" ? "disk" : "video";
    const std::string test = t.section == "Disk" ? "drive " + r.name + " total" : r.name;
    for (const ReportStatistic& s : stats)
        if (s.section == section && s.test == test) return &s;
    return nullptr;
}

// A --repeat document's bars get one standard deviation over its runs. The
// statistics are of the rate; the bars draw the score, which is the rate
// times a constant of the test, so the deviation scales by the same.
void add_error_bars(ReportTable& t, const std::vector<std::vector<ReportStatistic>>& statistics) {
    if (t.chartFigure < 0) return;
    const size_t score = static_cast<size_t>(t.chartFigure);
    for (ReportTable::Row& r : t.rows) {
        // Bounded by both lists, as figures and statistics are matched by the document's index.
        for (size_t d = 0; d < statistics.size() && d < r.figures.size(); ++d) {
            const ReportStatistic* s = statistic_of(statistics[d], t, r);
            if (s == nullptr || !s->stdev.present) continue;
            const std::vector<ReportFigure>& f = r.figures[d];
            const ReportFigure& bar = f[score];
            // The rate the statistic is of: a drive's is the mean of its two phases'.
            double base = NAN;
            // Both phases are needed, since the mean of one alone would be another rate. Cached
            // 3000 and uncached 1000 give 2000.
            if (t.section == "Disk" && f[0].present && f[1].present) base = (f[0].value + f[1].value) / 2;
            if (t.section != "Disk" && f[t.section == "Video" ? 1 : 0].present) base = f[t.section == "Video" ? 1 : 0].value;
            // Leaves the error at NAN when the bar is missing or the rate cannot serve as a
            // divisor.
            if (!bar.present || !std::isfinite(base) || base == 0) continue;
            // With a rate of 200, a score of 150 and a deviation of 4 in the rate, the bar gets 4
            // * 150 / 200 = 3. A statistic already taken of the score is used as it is.
            r.chartErrors[d] = s->figure == "score" ? s->stdev.value : s->stdev.value * bar.value / base;
        }
    }
}

}  // namespace

std::string format_figure(double value, bool whole) {
    // The largest double has 309 digits before the point; with a sign, the point, two decimals and
    // the end of the string it still fits.
    char buf[400];
    std::snprintf(buf, sizeof buf, whole ? "%.0f" : "%.2f", value);
    // Thousands separated by commas in the whole part.
    std::string digits = buf;
    const size_t start = digits[0] == '-' ? 1 : 0;
    size_t end = digits.find('.');
    if (end == std::string::npos) end = digits.size();
    // Works from the right, so that an insertion does not move the places still to come. For
    // "1234567.89" commas go in at 4 and then at 1, giving "1,234,567.89". Starting behind a minus
    // sign keeps "-123" from becoming "-,123".
    for (size_t at = end; at > start + 3; at -= 3) digits.insert(at - 3, ",");
    return digits;
}

ReportModel build_report_model(const std::vector<ReportSource>& sources) {
    ReportModel m;
    FactTable facts;
    facts.documents = sources.size();
    for (size_t d = 0; d < sources.size(); ++d) {
        const json& doc = sources[d].document;
        m.labels.push_back(sources[d].label);
        const json* finished = member(&doc, "finished");
        // Three states: true, false, and empty for a document that does not say or holds something
        // other than a boolean.
        m.finished.push_back(finished != nullptr && finished->is_boolean() ? std::optional<bool>(finished->get<bool>())
                                                                           : std::nullopt);
        add_facts(facts, "Settings", member(&doc, "settings"), d, "settings", "");
        // Put even when the document lacks it, so the fact is there for each source, with the dash
        // where nothing was recorded.
        facts.put("Settings", "finished", "Finished", d, text_of(finished));
        add_facts(facts, "System", member(&doc, "system"), d, "system", "");
        add_facts(facts, "Build", member(&doc, "build"), d, "build", "");
        add_facts(facts, "Conditions", member(&doc, "conditions"), d, "conditions", "");
        // What each drive is: the disk under it, its file system, whether
        // its cache could be bypassed.
        if (const json* drives = member(&doc, "disk"); drives != nullptr && drives->is_array())
            for (const json& drive : *drives) {
                const std::string name = "Drive " + text_of(member(&drive, "drive"));
                // The drive's name goes into both the id and the prefix. Without it, the device
                // fields of two drives would be the same facts and the second would overwrite the
                // first.
                add_facts(facts, "Drives", member(&drive, "device"), d, "drives/" + name, name);
                if (const json* refused = member(&drive, "caching_refused"); refused != nullptr && refused->is_string())
                    facts.put("Drives", "drives/" + name + "/caching_refused", name + ", caching refused", d,
                              refused->get<std::string>());
            }
        std::vector<std::string> warnings;
        const json* w = member(&doc, "warnings");
        if (w != nullptr && w->is_array())
            for (const json& line : *w)
                if (line.is_string()) warnings.push_back(line.get<std::string>());
        m.warnings.push_back(std::move(warnings));
        // Keeps apart a document whose list of warnings is empty and one that has no such list;
        // both leave `warnings` empty.
        m.recordsConditions.push_back(w != nullptr && w->is_array());
        m.contexts.push_back(run_context(doc));
        m.recordedAt.push_back(sources[d].recorded_at);
    }
    // Compares the runs with one another, so it has to wait until the context of each source is
    // in.
    m.comparisonWarnings = comparison_warnings(m.contexts);
    for (const ReportSource& source : sources) m.statistics.push_back(statistics_of(source.document));
    // Facts of a group stay together even when a later document brings a new one.
    m.facts = std::move(facts.facts);
    const std::vector<std::string> groups = {"Settings", "System", "Build", "Conditions", "Drives"};
    // Stable, so that within a group the facts keep the order in which add_facts first met them.
    std::stable_sort(m.facts.begin(), m.facts.end(), [&](const ReportFact& a, const ReportFact& b) {
        return std::find(groups.begin(), groups.end(), a.group) < std::find(groups.begin(), groups.end(), b.group);
    });
    std::vector<json> documents;
    for (const ReportSource& s : sources) documents.push_back(s.document);
    // Built ahead of the other tables because only CPU tests get a note on sizes. The note joins
    // the unit already there, after a semicolon.
    ReportTable tests = cpu_tests(sources);
    // Beside a figure that moved with the calibration: the sizes of each document.
    for (ReportTable::Row& r : tests.rows)
        if (const std::string note = calibrated_size_note(documents, r.name); !note.empty())
            r.note += (r.note.empty() ? "" : "; ") + note;
    // The order of this list is the order of the tables in the report. Each is taken as a copy, as
    // the elements of an initializer list are constant and the steps below change the table.
    for (ReportTable t :
         {tests, cpu_marks(sources), disk_drives(sources), video_tests(sources), video_total(sources)}) {
        if (t.rows.empty()) continue;
        // Needs the statistics gathered above, one list per source, even if that list is empty.
        add_error_bars(t, m.statistics);
        choose_scale(t);
        m.tables.push_back(std::move(t));
    }
    return m;
}
