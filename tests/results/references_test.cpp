// SPDX-License-Identifier: GPL-3.0-or-later
// Run references ("17", "@last", "@-1") read the stored documents back
// from the user's history, wherever result documents are read.
#include <gtest/gtest.h>

#include "history/record.h"
#include "history_fixture.h"
#include "plat/environment.h"
#include "results/run_history.h"
#include "results/document_reader.h"

TEST(RunReferences, ReadTheStoredDocuments) {
    const std::string saved = plat::GetEnv("XDG_DATA_HOME");
    // This must come before the database path is asked for, so that the test works in a fresh
    // directory and leaves the user's own history alone.
    plat::SetEnv("XDG_DATA_HOME", (histtest::fresh_dir() / "share").string());
    const std::string db = history_database_path();
    std::string error;
    EXPECT_EQ(history_document("@last", &error), std::nullopt) << "no history yet";
    EXPECT_EQ(error, "no such run in the history (" + db + ")");
    EXPECT_FALSE(std::filesystem::exists(db)) << "looking makes no database";

    const std::string first = histtest::fixture_text("all_run.json");
    std::string second = first;
    // 22 is the length of the text replaced, quotes included. The fixture must hold it in just
    // this spelling, or find() gives npos and replace() throws. The one changed setting is what
    // tells the two documents apart below.
    second.replace(second.find("\"multi_threaded\": true"), 22, "\"multi_threaded\": false");
    ASSERT_TRUE(history::record_run(db, first, "h", 100).recorded);
    ASSERT_TRUE(history::record_run(db, second, "h", 200).recorded);
    // Run 2 is the latest, so "@last" is 2 and "@-1" the one before it, run 1. "@-2" would lie
    // before the first run, and 3 was never recorded.
    const struct {
        const char* reference;
        const std::string* document;
    } cases[] = {{"@last", &second}, {"@-1", &first}, {"1", &first}, {"2", &second}, {"@-2", nullptr}, {"3", nullptr}};
    for (const auto& c : cases) {
        // Cleared for each case, so that a message left by an earlier one can't pass for this
        // one's.
        error.clear();
        std::optional<std::string> doc = history_document(c.reference, &error);
        if (c.document != nullptr) {
            EXPECT_EQ(doc, *c.document) << c.reference;
        } else {
            EXPECT_EQ(doc, std::nullopt) << c.reference;
            EXPECT_EQ(error, "no such run in the history (" + db + ")") << c.reference;
        }
    }

    // The readers of result documents take references as they take files,
    // and name them with the run's id and time.
    error.clear();
    EXPECT_EQ(read_result_document("@-1", &error), nlohmann::json::parse(first)) << error;
    EXPECT_EQ(read_result_document("@-2", &error), std::nullopt);
    EXPECT_EQ(error, "no such run in the history (" + db + ")");
    const std::string file = (std::filesystem::path(HISTORY_TEST_DATA) / "all_run.json").string();
    EXPECT_EQ(read_result_document(file, &error), nlohmann::json::parse(first));
    EXPECT_EQ(result_source_label(file), file);
    // A reference to no run is its own label. For the others only the start is compared, since the
    // run's time follows it.
    EXPECT_EQ(result_source_label("@-9"), "@-9");
    EXPECT_EQ(result_source_label("@last").rfind("@last: run 2 of ", 0), 0u) << result_source_label("@last");
    EXPECT_EQ(result_source_label("1").rfind("run 1 of ", 0), 0u) << result_source_label("1");
    // Later tests in the same process get the former value back.
    plat::SetEnv("XDG_DATA_HOME", saved);
}
