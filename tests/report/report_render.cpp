// report_render OUT.html DOCUMENT.json...: the HTML report of the result
// documents, each named by its path as given.
#include <cstdio>
#include <fstream>
#include <sstream>

#include "plat/app.h"
#include "ui/report_html.h"

// Exits with 2 for wrong usage and 1 when a document cannot be read or the report cannot be
// written. One bad document ends the run before any output is written.
int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: report_render OUT.html DOCUMENT.json...\n");
        return 2;
    }
    plat::AppOptions options;
    options.headless = true;
    plat::InitApp(argc, argv, options);
    std::vector<ReportSource> sources;
    for (int i = 2; i < argc; ++i) {
        std::ifstream in(argv[i]);
        std::stringstream text;
        text << in.rdbuf();
        // With exceptions turned off, bad JSON comes back as a discarded value. A file that did
        // not open is caught by the stream's state.
        nlohmann::json doc = nlohmann::json::parse(text.str(), nullptr, false);
        if (!in || doc.is_discarded()) {
            std::fprintf(stderr, "report_render: %s: no JSON document\n", argv[i]);
            return 1;
        }
        sources.push_back({argv[i], std::move(doc)});
    }
    const bool ok = write_report_html(argv[1], sources);
    plat::ShutdownApp();
    return ok ? 0 : 1;
}
