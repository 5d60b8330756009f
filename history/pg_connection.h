// SPDX-License-Identifier: GPL-3.0-or-later
// One connection to a PostgreSQL server through libpq, every wait bounded:
// the connection (TLS included) by its own bound, each statement by
// another. A bound that passes ends the connection; the server then rolls
// back whatever transaction was open.
#pragma once
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "history/results_store.h"

struct pg_conn;

namespace history {

// A parameter or a field as text; empty for NULL.
using PgValue = std::optional<std::string>;
using PgRow = std::vector<PgValue>;

// Why a store address must not be used, or empty when it may be: not an
// address libpq reads, or one that carries a password (which belongs in
// the password file, never in a setting or on a command line).
std::string store_address_problem(const std::string& address);

class PgConnection {
public:
    // Connects to `address` (a postgresql:// URI or key=value list) within
    // `connect_ms`; each statement then has `statement_ms`. nullptr with
    // `*error` set when the server cannot be reached, refuses the login,
    // fails the certificate check or does not answer in time.
    static std::unique_ptr<PgConnection> connect(const std::string& address, int connect_ms, int statement_ms,
                                                 StoreError* error);
    ~PgConnection();
    PgConnection(const PgConnection&) = delete;
    PgConnection& operator=(const PgConnection&) = delete;

    // Runs one statement with its parameters ($1, $2, ...); the rows it
    // returns. Empty, with `*error` set, on any failure; `*sql_state` (when
    // given) then holds the server's SQLSTATE code, if it sent one.
    std::optional<std::vector<PgRow>> exec(const std::string& sql, const std::vector<PgValue>& params,
                                           StoreError* error, std::string* sql_state = nullptr);
    // Runs statements without parameters, one after another, as one text.
    bool exec_script(const std::string& sql, StoreError* error);
    // False once a bound has passed or the server has gone.
    bool usable() const { return conn_ != nullptr; }

private:
    explicit PgConnection(pg_conn* conn, int statement_ms) : conn_(conn), statement_ms_(statement_ms) {}
    std::optional<std::vector<PgRow>> finish(StoreError* error, std::string* sql_state);
    void drop();
    pg_conn* conn_;
    int statement_ms_;
};

}  // namespace history
