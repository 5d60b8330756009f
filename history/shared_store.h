// SPDX-License-Identifier: GPL-3.0-or-later
// The shared store: the runs of many machines in one PostgreSQL database,
// each under the identifier it was recorded with, beside the machine it
// came from. docs/results-format.md describes the tables.
#pragma once
#include <memory>
#include <string>

#include "history/results_store.h"

namespace history {

class PgConnection;

// A host of the store with its newest runs: the machine its latest run
// came from, and the runs newest first.
struct MachineRuns {
    std::string host;
    std::optional<std::string> processor;
    std::optional<int64_t> cores, memory_bytes;
    std::vector<StoredRun> runs;
};

// How long the store may take: to connect (TLS and login included), and
// to answer each statement.
constexpr int kStoreConnectMs = 10000;
constexpr int kStoreStatementMs = 30000;

class SharedStore : public RunStore {
public:
    // Connects to the store at `address` and brings its tables up to
    // kSchemaVersion (a store of a newer version is refused and left as
    // it is). nullptr with `*error` set.
    static std::unique_ptr<SharedStore> open(const std::string& address, StoreError* error,
                                             int connect_ms = kStoreConnectMs, int statement_ms = kStoreStatementMs);
    ~SharedStore() override;

    // Adds `run` unless the store holds a run of its identifier already;
    // `*added` tells which. False with `*error` set; nothing is written then.
    bool put_run(const WaitingRun& run, bool* added, StoreError* error);
    std::optional<std::vector<StoredRun>> list_runs(const RunQuery& query, StoreError* error) override;
    std::optional<int64_t> find_run(const std::string& host, const std::string& reference, StoreError* error) override;
    std::optional<std::string> run_document(int64_t id, StoreError* error) override;
    // Every host whose latest run came from a processor whose model holds
    // `processor_part` (any case; empty: every host), by host name (byte
    // by byte, whatever the database's collation), each with its newest
    // `runs_per_host` runs.
    std::optional<std::vector<MachineRuns>> machines(const std::string& processor_part, int runs_per_host,
                                                     StoreError* error);

private:
    explicit SharedStore(std::unique_ptr<PgConnection> c);
    bool migrate(StoreError* error);
    std::unique_ptr<PgConnection> db_;
};

}  // namespace history
