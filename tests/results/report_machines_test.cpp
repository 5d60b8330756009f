// SPDX-License-Identifier: GPL-3.0-or-later
// The page of the store's machines: each host's latest run side by side,
// and each host's runs oldest first, from runs as the store lists them.
#include <gtest/gtest.h>

#include "results/report_machines.h"
#include "support/page_charts.h"

namespace {

using history::MachineRuns;
using history::StoredRun;

// Each id finishes an hour after the one before, so a higher id is a later run. A run without an
// overall mark is made a disk-only run.
StoredRun run(int64_t id, std::optional<double> overall, std::optional<double> disk) {
    StoredRun r;
    r.id = id;
    r.finished_at = 1765000000 + id * 3600;
    r.sections = overall ? "all" : "disk";
    r.overall = overall;
    r.disk_mark = disk;
    return r;
}

// Runs newest first, as SharedStore::machines gives them.
std::vector<MachineRuns> two_hosts() {
    // Each host covers a case: alpha has two runs and a known machine, the second a name that
    // needs escaping, no machine data and a single run without an overall mark, and gamma no runs
    // at all. The int64_t keeps 32 << 30 from overflowing an int; it is shown as 32.0 GiB.
    return {{"alpha", "AMD Ryzen 7 7700", 16, int64_t{32} << 30, {run(7, 300.5, 9000), run(3, 200.25, 8000)}},
            {"b<eta>", std::nullopt, std::nullopt, std::nullopt, {run(5, std::nullopt, 7000)}},
            {"gamma", "none yet", 2, std::nullopt, {}}};
}

// Cuts from the start of `from` up to, but not including, `to`. Without `from` the result is
// empty, which the callers check for; without `to` it runs to the end of the page.
std::string between(const std::string& html, const std::string& from, const std::string& to) {
    const size_t a = html.find(from);
    // The search starts at `from` itself, so that an earlier `to` is passed over; `to` must
    // therefore not occur inside `from`.
    const size_t b = html.find(to, a == std::string::npos ? 0 : a);
    return a == std::string::npos ? "" : html.substr(a, b == std::string::npos ? std::string::npos : b - a);
}

// Gives the alt texts in page order. The tests use them as the titles of the charts, and their
// number as the number of charts.
std::vector<std::string> alts(const std::string& html) {
    std::vector<std::string> out;
    const std::string marker = "alt=\"";
    for (size_t at = html.find(marker); at != std::string::npos; at = html.find(marker, at + 1))
        out.push_back(html.substr(at + marker.size(), html.find('"', at + marker.size()) - at - marker.size()));
    return out;
}

}  // namespace

TEST(ReportMachines, SideBySideTheLatestRunOfEachHost) {
    const std::string html = machines_report_html(two_hosts(), "");
    EXPECT_NE(html.find("<p>2 hosts of the shared store.</p>"), std::string::npos) << "a host without runs is left out";
    const std::string side = between(html, "<h2>Machines side by side</h2>", "<h2>Each machine over time</h2>");
    ASSERT_FALSE(side.empty());
    EXPECT_NE(side.find("run 7 of"), std::string::npos);
    EXPECT_EQ(side.find("run 3 of"), std::string::npos) << "only the latest run stands side by side";
    EXPECT_NE(side.find("<th>alpha</th><td>AMD Ryzen 7 7700</td><td>16</td><td>32.0 GiB</td>"), std::string::npos);
    // The mark 300.5 is written with two decimals.
    EXPECT_NE(side.find("<td class=\"n\">300.50</td>"), std::string::npos);
    // The bytes are the UTF-8 form of a dash, which fills the cell of an unknown value.
    EXPECT_NE(side.find("<th>b&lt;eta&gt;</th><td class=\"none\">\xE2\x80\x94</td>"), std::string::npos)
        << "an unknown processor, and the host's name escaped";
    EXPECT_EQ(html.find("b<eta>"), std::string::npos);
    EXPECT_EQ(html.find("gamma"), std::string::npos);
    // A chart per mark that a latest run has, a bar per host.
    EXPECT_EQ(alts(side), (std::vector<std::string>{"Overall mark", "Disk mark"}));
    const std::vector<std::string> svgs = qbxtest::ChartSvgs(side);
    ASSERT_EQ(svgs.size(), 2u);
    // Both hosts are named in both charts, even in that of the overall mark, which the second
    // host's run lacks.
    for (const std::string& svg : svgs) {
        EXPECT_NE(svg.find("alpha"), std::string::npos);
        EXPECT_NE(svg.find("b&lt;eta&gt;"), std::string::npos);
    }
}

TEST(ReportMachines, EachMachineOverItsRunsOldestFirst) {
    // The last host with runs has no heading after it, so its part is cut at the end of the body.
    const std::string html = machines_report_html(two_hosts(), "");
    const std::string alpha = between(html, "<h3>alpha</h3>", "<h3>b&lt;eta&gt;</h3>");
    const std::string beta = between(html, "<h3>b&lt;eta&gt;</h3>", "</body>");
    ASSERT_FALSE(alpha.empty());
    ASSERT_FALSE(beta.empty());
    ASSERT_NE(alpha.find("run 3 of"), std::string::npos);
    // The store's list has run 7 before run 3, so the page has to turn the order round.
    EXPECT_LT(alpha.find("run 3 of"), alpha.find("run 7 of")) << "the first run at the top";
    // Here one chart per host holds its marks as series, unlike the side-by-side part with its
    // chart per mark.
    EXPECT_EQ(alts(alpha), std::vector<std::string>{"alpha"});
    const std::vector<std::string> svgs = qbxtest::ChartSvgs(alpha);
    ASSERT_EQ(svgs.size(), 1u);
    EXPECT_NE(svgs[0].find("run 3 of"), std::string::npos);
    EXPECT_NE(svgs[0].find("Overall mark"), std::string::npos);
    EXPECT_NE(svgs[0].find("Disk mark"), std::string::npos);
    EXPECT_EQ(svgs[0].find("Video mark"), std::string::npos) << "a mark no run has is no series";
    EXPECT_TRUE(alts(beta).empty()) << "one run has no course over time";
    EXPECT_NE(beta.find("run 5 of"), std::string::npos);
}

TEST(ReportMachines, NoHostMatches) {
    // The second argument is the processor model searched for. With no machines the page quotes
    // it, escaped, in place of the tables, and is still closed properly.
    const std::string html = machines_report_html({}, "Xeon <E5>");
    EXPECT_NE(html.find("<p>The store holds no run of a host whose processor model holds "
                        "\xE2\x80\x9CXeon &lt;E5&gt;\xE2\x80\x9D.</p>"),
              std::string::npos)
        << html;
    EXPECT_EQ(html.find("Machines side by side"), std::string::npos);
    EXPECT_NE(html.rfind("</html>\n"), std::string::npos);
}

TEST(ReportMachines, ManyHostsOverTimeInTablesAlone) {
    // The limit itself still gets charts; one host more gets none.
    for (const size_t hosts : {kMachinesCharted, kMachinesCharted + 1}) {
        std::vector<MachineRuns> machines;
        // Two runs per host, since a single run would give no chart over time whatever the number
        // of hosts.
        for (size_t k = 0; k < hosts; ++k)
            machines.push_back({"host" + std::to_string(k), "cpu", 4, std::nullopt, {run(2, 20.5, 9), run(1, 10.5, 8)}});
        const std::string html = machines_report_html(machines, "");
        const std::string over = between(html, "<h2>Each machine over time</h2>", "</body>");
        const bool charted = hosts <= kMachinesCharted;
        EXPECT_EQ(alts(over).size(), charted ? hosts : 0u) << hosts << " hosts";
        // The note must be there exactly when the charts are not, so both sides of the comparison
        // are truth values.
        EXPECT_EQ(over.find("No charts: the runs of " + std::to_string(hosts) + " hosts") != std::string::npos, !charted);
        // The last host's heading shows that the tables are not cut short at the limit. The
        // closing tag keeps "host1" from matching "host10".
        EXPECT_NE(over.find("<h3>host" + std::to_string(hosts - 1) + "</h3>"), std::string::npos) << "a table of each";
    }
}
