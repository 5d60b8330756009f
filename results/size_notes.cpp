// SPDX-License-Identifier: GPL-3.0-or-later
#include "results/size_notes.h"

#include <algorithm>

using nlohmann::json;

namespace {

// Turns the calibrated sizes kept in JSON documents into short texts and notes when the documents
// disagree. The lookup finds a test's entry by name, the text function gathers the distinct values
// of each integer field, and the note compares those texts across documents. The lookup returns a
// pointer into the caller's document, or null, so that document must outlive its use.
const json* test_named(const json& doc, const std::string& name) {
    // Each level's type is checked before it is indexed, because operator[] on a const json must
    // not be given a missing key.
    if (!doc.is_object() || !doc.contains("cpu") || !doc["cpu"].is_object()) return nullptr;
    const json& cpu = doc["cpu"];
    if (!cpu.contains("tests") || !cpu["tests"].is_array()) return nullptr;
    for (const json& t : cpu["tests"])
        if (t.is_object() && t.contains("name") && t["name"].is_string() && t["name"].get<std::string>() == name)
            return &t;
    return nullptr;
}

std::string field_name(std::string key) {
    std::replace(key.begin(), key.end(), '_', ' ');
    return key;
}

}  // namespace

std::string calibrated_sizes_text(const json& doc, const std::string& name) {
    const json* test = test_named(doc, name);
    if (test == nullptr || !test->contains("sizes") || !(*test)["sizes"].is_array()) return "";
    // Each field's distinct values over the tries, fields in the order first met.
    std::vector<std::pair<std::string, std::vector<std::string>>> fields;
    for (const json& one : (*test)["sizes"]) {
        if (!one.is_object()) continue;
        for (auto it = one.begin(); it != one.end(); ++it) {
            if (!it->is_number_integer()) continue;
            auto f = std::find_if(fields.begin(), fields.end(), [&](const auto& p) { return p.first == it.key(); });
            // insert returns an iterator to the new field, so f stays usable although the vector
            // may have reallocated.
            if (f == fields.end()) f = fields.insert(fields.end(), {it.key(), {}});
            const std::string value = std::to_string(it->get<long long>());
            // Tries with arrays 2, 3 and 2 leave "2" and "3", printed below as "arrays 2/3".
            if (std::find(f->second.begin(), f->second.end(), value) == f->second.end()) f->second.push_back(value);
        }
    }
    std::string out;
    for (const auto& [key, values] : fields) {
        std::string joined;
        for (const std::string& v : values) joined += (joined.empty() ? "" : "/") + v;
        out += (out.empty() ? "" : ", ") + field_name(key) + " " + joined;
    }
    return out;
}

std::string calibrated_size_note(const std::vector<json>& docs, const std::string& name) {
    std::vector<std::string> texts;
    for (const json& doc : docs) texts.push_back(calibrated_sizes_text(doc, name));
    std::string first;
    bool differ = false;
    for (const std::string& t : texts) {
        // A document without sizes is no evidence of a difference, so it neither sets nor
        // contradicts the first text.
        if (t.empty()) continue;
        if (first.empty())
            first = t;
        else if (t != first)
            differ = true;
    }
    if (!differ) return "";
    std::string out = "calibrated sizes differ:";
    // Numbers are positions in docs from 1, so a document without sizes leaves a gap: "[1] tables
    // 4; [3] tables 6". Until an entry is written the text ends in ':', which gives the first one
    // a blank instead of "; ".
    for (size_t k = 0; k < texts.size(); ++k)
        if (!texts[k].empty()) out += std::string(k == 0 || out.back() == ':' ? " " : "; ") + "[" + std::to_string(k + 1) + "] " + texts[k];
    return out;
}
