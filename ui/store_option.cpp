// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/store_option.h"

#include <cstdio>
#include <memory>
#include <string>

#include "history/listing.h"
#include "history/shared_store.h"
#include "plat/app.h"
#include "results/report_machines.h"
#include "results/store_link.h"
#include "ui/batch_options.h"
#include "ui/history_option.h"

// Runs the batch commands that work on the shared store and turns their outcome into an exit code:
// 0 for success, 1 when the work failed, 2 when a command that looks up the configured address
// finds none. Sending and the machines report use that configured address, while the history
// listing takes its address from the options. Errors and warnings go to standard error, so
// standard output carries only results.
int store_sync_command() {
    if (configured_store_address().empty()) {
        std::fprintf(stderr, "quobrix: --store-sync: no store is named (--store URI, QUOBRIX_STORE or the "
                             "setting StoreAddress)\n");
        return 2;
    }
    int sent = 0;
    const std::string warning = send_runs_to_store(&sent);
    std::printf("%d run%s sent to the store\n", sent, sent == 1 ? "" : "s");
    if (warning.empty()) return 0;
    std::fprintf(stderr, "warning: %s\n", warning.c_str());
    return 1;
}

int store_history_command(const BatchOptions& o) {
    history::StoreError e;
    std::unique_ptr<history::SharedStore> store = history::SharedStore::open(o.storeAddress, &e);
    // A store that did not open gives no runs either, so both failures reach the same message,
    // with the text left in e.
    auto runs = store ? store->list_runs(history_query(o), &e) : std::nullopt;
    if (!runs) {
        std::fprintf(stderr, "quobrix: store: %s: %s\n", o.storeAddress.c_str(), e.text.c_str());
        return 1;
    }
    std::fputs(o.historyJson ? history::listing_json(*runs).c_str() : history::listing_text(*runs, true).c_str(), stdout);
    return 0;
}

int machines_report_command(int& argc, char** argv, const BatchOptions& o) {
    const std::string address = configured_store_address();
    if (address.empty()) {
        std::fprintf(stderr, "quobrix: --machines: no store is named (--store URI, QUOBRIX_STORE or the setting "
                             "StoreAddress)\n");
        return 2;
    }
    // The charts need the toolkit, never a display.
    plat::AppOptions ao;
    ao.headless = true;
    plat::InitApp(argc, argv, ao);
    const std::string error = write_machines_report(o.reportFile, address, o.machinesPattern);
    // The toolkit is shut down before the outcome is looked at, so a failed report releases it as
    // well.
    plat::ShutdownApp();
    if (error.empty()) return 0;
    std::fprintf(stderr, "quobrix: --report: %s\n", error.c_str());
    return 1;
}
