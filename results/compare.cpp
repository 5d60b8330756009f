// SPDX-License-Identifier: GPL-3.0-or-later
#include "results/compare.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <unordered_map>

#include "results/run_history.h"
#include "results/compare_context.h"
#include "results/compare_document.h"
#include "results/csv_export.h"
#include "results/output_file.h"
#include "plat/error.h"
#include "results/document_reader.h"
#include "results/drift_levels.h"
#include "results/size_notes.h"

using nlohmann::json;

namespace {

// A member, or null where there is none (a document need not hold every field).
const json& member(const json& object, const char* key) {
    static const json none;
    return object.is_object() && object.contains(key) ? object[key] : none;
}

std::optional<double> number(const json& object, const char* key) {
    if (!object.is_object() || !object.contains(key) || !object[key].is_number()) return std::nullopt;
    return object[key].get<double>();
}

std::string text(const json& object, const char* key) {
    return object.is_object() && object.contains(key) && object[key].is_string() ? object[key].get<std::string>() : "";
}

struct DocRow {
    std::string section, test;
    CompareFigures figures;
    bool derived = false;  // made here from other rows, not held by the document
    // Where it goes among the rows of all documents: the section's rank,
    // then the place in it (the CPU and video tests by index; the disk
    // rows, whose drives differ, in the order they come).
    int rank = 0;
    double place = 0;
};

std::optional<double> mean2(std::optional<double> a, std::optional<double> b) {
    if (!a || !b) return std::nullopt;
    return (*a + *b) / 2;
}

// Rows of the CPU section beside the tests and the Part's marks: the
// balanced mark and the drift probe's level, where the document holds them.
void add_cpu_extra_rows(const json& doc, std::vector<DocRow>& rows) {
    const json& marks = member(member(doc, "cpu"), "marks");
    if (marks.is_object() && marks.contains("balanced"))
        rows.push_back({"CPU", kBalancedMarkRow, {std::nullopt, number(marks, "balanced")}, false, 0, 23});
    if (std::optional<double> level = drift_level_of(doc))
        rows.push_back({"CPU", kDriftLevelRow, {level, std::nullopt}, false, 0, 30});
}

std::vector<DocRow> rows_of(const json& doc) {
    std::vector<DocRow> rows;
    const json& cpu = member(doc, "cpu");
    if (cpu.is_object()) {
        std::optional<CompareFigures> numeric, string;
        for (const json& t : member(cpu, "tests")) {
            CompareFigures f{number(t, "rate"), number(t, "score")};
            const std::string name = text(t, "name");
            // The mean of the sorts goes between them and the next test.
            const double place = name == kSortsMeanName ? 1.5 : number(t, "index").value_or(11);
            rows.push_back({"CPU", name, f, false, 0, place});
            if (name == "numeric sort") numeric = f;
            if (name == "string sort") string = f;
        }
        // A result file shows only the mean of the two sorts: a document that
        // holds both gives that mean too, to be set beside it.
        if (numeric && string)
            rows.push_back({"CPU", kSortsMeanName,
                            {mean2(numeric->rate, string->rate), mean2(numeric->score, string->score)}, true, 0,
                            1.5});
        const json& marks = member(cpu, "marks");
        double place = 20;
        for (auto [key, name] : {std::pair{"overall", "overall mark"}, {"integer", "integer mark"}, {"fpu", "FPU mark"}})
            if (marks.is_object()) rows.push_back({"CPU", name, {std::nullopt, number(marks, key)}, false, 0, place++});
        add_cpu_extra_rows(doc, rows);
    }
    const json& disk = member(doc, "disk");
    if (disk.is_array()) {
        for (const json& d : disk) {
            const std::string drive = "drive " + text(d, "drive");
            for (const char* phase : {"cached", "uncached"})
                rows.push_back({"Disk", drive + " " + phase,
                                {number(member(d, phase), "megabytes_per_second"), std::nullopt}, false, 1, 0});
            rows.push_back({"Disk", drive + " total",
                            {number(d, "average_megabytes_per_second"), number(d, "score")}, false, 1, 0});
        }
    }
    const json& video = member(doc, "video");
    if (video.is_object()) {
        double place = 0;
        for (const json& t : member(video, "tests"))
            rows.push_back({"Video", text(t, "name"), {number(t, "rate"), number(t, "score")}, false, 2, place++});
        rows.push_back({"Video", "total", {std::nullopt, number(video, "total")}, false, 2, 6});
    }
    return rows;
}

// A name as the table shows it: one too long for a row keeps its start
// and its end ("drive ... uncached"), kMaxCompareName bytes in all with
// the "..." between them, cut between UTF-8 characters.
std::string table_name(const std::string& name) {
    if (name.size() <= kMaxCompareName) return name;
    const auto starts_character = [&](size_t at) { return (static_cast<unsigned char>(name[at]) & 0xC0) != 0x80; };
    const size_t tail = 16;
    size_t head = kMaxCompareName - 3 - tail, from = name.size() - tail;
    while (head > 0 && !starts_character(head)) --head;
    while (from < name.size() && !starts_character(from)) ++from;
    return name.substr(0, head) + "..." + name.substr(from);
}

// Right-aligned in `width`; a text as wide or wider still keeps a blank
// before it, so that two columns never run together.
std::string pad_left(const std::string& s, size_t width) {
    return s.size() >= width ? " " + s : std::string(width - s.size(), ' ') + s;
}

// `text` broken at blanks into lines of at most `width` columns (a word
// longer than that stands alone), the later ones indented by `indent`.
// `prefix` and `name` in `width` columns: a name too long keeps its end
// (a file's own name, a run's time) behind "...", cut between characters.
std::string tail_fitted(const std::string& prefix, const std::string& name, size_t width) {
    if (prefix.size() + name.size() <= width) return prefix + name;
    size_t from = name.size() - (width - prefix.size() - 3);
    while (from < name.size() && (static_cast<unsigned char>(name[from]) & 0xC0) == 0x80) ++from;
    return prefix + "..." + name.substr(from);
}

std::string wrapped(const std::string& text, size_t width, const std::string& indent) {
    std::string out;
    size_t from = std::min(text.find_first_not_of(' '), text.size());
    std::string line = text.substr(0, from);  // the first line's own indent
    bool bare = true;                         // no word on the line yet
    while (from < text.size()) {
        size_t to = text.find(' ', from);
        if (to == std::string::npos) to = text.size();
        const std::string word = text.substr(from, to - from);
        if (!bare && line.size() + 1 + word.size() > width) {
            out += line + "\n";
            line = indent;
            bare = true;
        }
        line += (bare ? "" : " ") + word;
        bare = false;
        from = to + 1;
    }
    return out + line + "\n";
}

}  // namespace

std::string figure_text(std::optional<double> v) {
    if (!v || !std::isfinite(*v)) return "-";
    // The log's rule: digits beyond those shown are cut off, never rounded
    // up, so the table shows the number the log and --history show.
    const double magnitude = std::fabs(*v);
    int decimals = 0;
    if (magnitude < 1e5 && magnitude > 0)
        decimals = std::clamp(6 - (static_cast<int>(std::floor(std::log10(magnitude))) + 1), 0, 15);
    char buf[400];
    std::snprintf(buf, sizeof buf, "%.*f", decimals + 3, *v);
    std::string text = buf;
    text.resize(text.size() - (decimals == 0 ? 4 : 3));  // the three guard digits, and a bare point
    if (text.find('.') != std::string::npos) {
        text.erase(text.find_last_not_of('0') + 1);
        if (text.back() == '.') text.pop_back();
    }
    return text == "-0" ? "0" : text;
}

std::vector<CompareRow> compare_rows(const std::vector<json>& docs) {
    std::vector<std::vector<DocRow>> each;
    for (const json& doc : docs) each.push_back(rows_of(doc));
    // Rows are found by name, so that the work grows with their number, not its square.
    const auto key = [](const DocRow& r) { return r.section + '\0' + r.test; };
    std::unordered_map<std::string, size_t> where;
    std::vector<CompareRow> found;
    std::vector<std::pair<int, double>> places;  // of each row
    // A row that some document holds of its own; one only derived shows
    // beside a document that holds it.
    for (const std::vector<DocRow>& list : each) {
        for (const DocRow& r : list) {
            if (r.derived || !where.emplace(key(r), found.size()).second) continue;
            found.push_back(CompareRow{r.section, r.test, std::vector<CompareFigures>(docs.size())});
            places.push_back({r.rank, r.place});
        }
    }
    for (size_t k = 0; k < docs.size(); ++k) {
        for (const DocRow& r : each[k])
            if (auto it = where.find(key(r)); it != where.end()) found[it->second].figures[k] = r.figures;
    }
    // In the order of their places; rows of one place in the order they came.
    std::vector<size_t> order(found.size());
    for (size_t i = 0; i < order.size(); ++i) order[i] = i;
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) { return places[a] < places[b]; });
    std::vector<CompareRow> rows;
    rows.reserve(found.size());
    for (size_t i : order) rows.push_back(std::move(found[i]));
    return rows;
}

std::string change_text(std::optional<double> base, std::optional<double> value) {
    if (!base || !value || *base == 0 || !std::isfinite(*base) || !std::isfinite(*value)) return "-";
    const double percent = (*value - *base) / *base * 100;
    if (!std::isfinite(percent)) return "-";  // a change beyond the range of a double
    char buf[400];
    std::snprintf(buf, sizeof buf, "%+.1f%%", percent);
    // Changes that round to nothing are no change either way.
    return std::string(buf) == "+0.0%" || std::string(buf) == "-0.0%" ? "0.0%" : buf;
}

namespace {

// Widths of the table: a row's name, its figure, each document's figure
// and change. Three documents fit 83 columns, four 104.
constexpr size_t kNameWidth = 20, kFigureWidth = 6, kValueWidth = 12, kChangeWidth = 9, kLineWidth = 100;

// A name that does not fit is cut and marked "~1", "~2" ...; the key
// below the table gives it whole.
std::string fitted_name(const std::string& name, std::vector<std::string>* key) {
    if (name.size() <= kNameWidth) return name;
    // The key too holds a name of any length only shortened (table_name).
    key->push_back(table_name(name));
    const std::string mark = "~" + std::to_string(key->size());
    size_t cut = kNameWidth - mark.size();
    while (cut > 0 && (static_cast<unsigned char>(name[cut]) & 0xC0) == 0x80) --cut;  // not inside a character
    return name.substr(0, cut) + mark;
}

}  // namespace

std::string compare_table(const std::vector<json>& docs, const std::vector<std::string>& names) {
    const std::vector<CompareRow> rows = compare_rows(docs);
    std::string out = "Changes against [1], in per cent:\n";
    std::vector<RunContext> contexts;
    for (size_t k = 0; k < names.size(); ++k) {
        contexts.push_back(run_context(k < docs.size() ? docs[k] : json()));
        out += tail_fitted("  [" + std::to_string(k + 1) + "] ", names[k], kLineWidth) + "\n";
        out += wrapped("      " + settings_text(contexts.back()), kLineWidth, "        ");
        out += wrapped("      " + machine_text(contexts.back()), kLineWidth, "        ");
    }
    const std::vector<std::string> warnings = comparison_warnings(contexts);
    if (!warnings.empty()) out += "\n";
    for (const std::string& w : warnings) out += wrapped("warning: " + w, kLineWidth, "  ");

    std::string head;
    for (size_t k = 0; k < docs.size(); ++k) {
        head += pad_left("[" + std::to_string(k + 1) + "]", kValueWidth);
        if (k > 0) head += pad_left("change", kChangeWidth);
    }
    std::vector<std::string> key;
    std::string section;
    for (const CompareRow& r : rows) {
        if (r.section != section) {
            section = r.section;
            out += "\n" + section + std::string(3 + kNameWidth + kFigureWidth - section.size(), ' ') + head + "\n";
        }
        std::string name = fitted_name(r.test, &key);
        const CompareFigures& base = r.figures[0];
        for (const bool rate : {true, false}) {
            const auto figure = [rate](const CompareFigures& f) { return rate ? f.rate : f.score; };
            if (std::none_of(r.figures.begin(), r.figures.end(), figure)) continue;
            std::string line = "  " + name + std::string(kNameWidth + 1 - name.size(), ' ');
            line += rate ? "rate  " : "score ";
            for (size_t k = 0; k < r.figures.size(); ++k) {
                line += pad_left(figure_text(figure(r.figures[k])), kValueWidth);
                if (k > 0) line += pad_left(change_text(figure(base), figure(r.figures[k])), kChangeWidth);
            }
            if (rate && r.section == "CPU")
                if (const std::string note = calibrated_size_note(docs, r.test); !note.empty()) line += "  " + note;
            out += line + "\n";
            name = std::string(name.size(), ' ');  // the second figure's line names no test again
        }
    }
    if (!key.empty()) out += "\nKey:\n";
    for (size_t k = 0; k < key.size(); ++k) out += "  ~" + std::to_string(k + 1) + "  " + key[k] + "\n";
    return out;
}

int compare_command(const std::vector<std::string>& files, const CompareOutputs& outputs) {
    std::vector<json> docs;
    for (const std::string& file : files) {
        std::string error;
        std::optional<json> doc = read_result_document(file, &error);
        if (!doc) {
            std::fprintf(stderr, "quobrix: --compare %s: %s\n", file.c_str(), error.c_str());
            return 2;
        }
        docs.push_back(std::move(*doc));
    }
    std::vector<std::string> names;
    for (const std::string& file : files) names.push_back(result_source_label(file));
    std::FILE* table = outputs.tableToStandardError ? stderr : stdout;
    std::fputs(compare_table(docs, names).c_str(), table);
    std::fputs(drift_levels_text(docs).c_str(), table);
    if (std::fflush(table) != 0) return 1;
    const struct {
        const char* option;
        const std::string& path;
        std::string text;
    } files_out[] = {
        {"--json", outputs.jsonFile, outputs.jsonFile.empty() ? "" : comparison_json_text(docs, files, names)},
        {"--csv", outputs.csvFile, outputs.csvFile.empty() ? "" : comparison_csv(docs, names)},
    };
    for (const auto& f : files_out) {
        if (f.path.empty() || write_output_file(f.path, f.text)) continue;
        std::fprintf(stderr, "quobrix: cannot write %s: %s\n", f.path.c_str(),
                     plat::ErrorText(plat::GetLastError()).c_str());
        return 1;
    }
    return 0;
}
