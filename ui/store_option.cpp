#include "ui/store_option.h"

#include <cstdio>
#include <memory>
#include <string>

#include "history/listing.h"
#include "history/shared_store.h"
#include "results/store_link.h"
#include "ui/batch_options.h"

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
    auto runs = store ? store->list_runs(history::RunQuery(), &e) : std::nullopt;
    if (!runs) {
        std::fprintf(stderr, "quobrix: store: %s: %s\n", o.storeAddress.c_str(), e.text.c_str());
        return 1;
    }
    std::fputs(o.historyJson ? history::listing_json(*runs).c_str() : history::listing_text(*runs).c_str(), stdout);
    return 0;
}
