// SPDX-License-Identifier: GPL-3.0-or-later
#include "history/pg_connection.h"

#include <libpq-fe.h>

#include <chrono>

#include "plat/fd_wait.h"

namespace history {

namespace {

using steady = std::chrono::steady_clock;

// Never negative: a deadline already past gives 0.
int ms_left(steady::time_point deadline) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - steady::now()).count();
    return left > 0 ? static_cast<int>(left) : 0;
}

// libpq's message as one line: its lines joined by a space, the end trimmed.
std::string trimmed(const char* text) {
    // A null text counts as empty and ends in the fallback sentence. Runs of blanks shrink to one
    // space, and leading ones are skipped.
    std::string s;
    for (const char* p = text != nullptr ? text : ""; *p != '\0'; ++p) {
        const bool space = *p == '\n' || *p == '\t' || *p == '\r' || *p == ' ';
        if (!space) s += *p;
        else if (!s.empty() && s.back() != ' ') s += ' ';
    }
    while (!s.empty() && s.back() == ' ') s.pop_back();
    return s.empty() ? "the server gave no reason" : s;
}

// Returns false so that a bool function can return the call itself; the others follow it with a
// comma and their own nullptr or nullopt.
bool failed(StoreError* error, std::string text) {
    error->status = StoreStatus::Failed;
    error->text = std::move(text);
    return false;
}

// One PGresult, cleared on every way out.
struct Result {
    // PQclear accepts null, which is what the last PQgetResult of an answer returns.
    PGresult* r;
    ~Result() { PQclear(r); }
};

}  // namespace

std::string store_address_problem(const std::string& address) {
    if (address.empty()) return "the store's address is empty";
    char* why = nullptr;
    // Only parses the text and contacts no server. The message in why and the options are libpq's
    // memory, each with its own release function.
    PQconninfoOption* options = PQconninfoParse(address.c_str(), &why);
    if (options == nullptr) {
        std::string text = "not a PostgreSQL connection address (" + trimmed(why) + ")";
        PQfreemem(why);
        return text;
    }
    // PQconninfoParse fills val only for options written in the address itself, so a password from
    // the environment or the password file does not count here.
    std::string problem;
    for (PQconninfoOption* o = options; o->keyword != nullptr; ++o)
        if (std::string(o->keyword) == "password" && o->val != nullptr && o->val[0] != '\0')
            problem = "the store's address carries a password; keep it in the password file "
                      "(~/.pgpass, or the file PGPASSFILE names) instead";
    PQconninfoFree(options);
    return problem;
}

std::unique_ptr<PgConnection> PgConnection::connect(const std::string& address, int connect_ms, int statement_ms,
                                                    StoreError* error) {
    const std::string problem = store_address_problem(address);
    if (!problem.empty()) return failed(error, problem), nullptr;
    const steady::time_point deadline = steady::now() + std::chrono::milliseconds(connect_ms);
    // The address first, expanded; what follows overrides it. libpq's own
    // bound counts whole seconds per host: ours below holds in any case.
    const std::string seconds = std::to_string((connect_ms + 999) / 1000);
    const char* keys[] = {"dbname", "connect_timeout", "application_name", nullptr};
    const char* values[] = {address.c_str(), seconds.c_str(), "quobrix", nullptr};
    PGconn* conn = PQconnectStartParams(keys, values, 1);
    if (conn == nullptr) return failed(error, "out of memory"), nullptr;
    // The object owns conn from here on, so each later failure return closes it through the
    // destructor.
    std::unique_ptr<PgConnection> c(new PgConnection(conn, statement_ms));
    if (PQstatus(conn) == CONNECTION_BAD) return failed(error, trimmed(PQerrorMessage(conn))), nullptr;
    // libpq asks that the first wait be for writing, as if PQconnectPoll had just said so.
    PostgresPollingStatusType state = PGRES_POLLING_WRITING;
    while (state != PGRES_POLLING_OK) {
        if (state == PGRES_POLLING_FAILED) return failed(error, trimmed(PQerrorMessage(conn))), nullptr;
        const int left = ms_left(deadline);
        // The socket is asked for anew in each round, because libpq may change it while
        // connecting, as when it tries the next address.
        const plat::FdReady ready = plat::WaitForDescriptor(PQsocket(conn), state == PGRES_POLLING_WRITING, left);
        if (ready == plat::FdReady::TimedOut || left == 0)
            return failed(error, "no connection within " + std::to_string(connect_ms / 1000) + " s"), nullptr;
        if (ready == plat::FdReady::Failed) return failed(error, "the connection's socket failed"), nullptr;
        state = PQconnectPoll(conn);
    }
    // Must come before the first statement: with it, sending does not block, and finish can hold
    // the flush to its deadline.
    if (PQsetnonblocking(conn, 1) != 0) return failed(error, trimmed(PQerrorMessage(conn))), nullptr;
    // The server ends a statement of ours that runs past its bound, too.
    if (!c->exec_script("SET statement_timeout = " + std::to_string(statement_ms), error)) return nullptr;
    return c;
}

PgConnection::~PgConnection() { drop(); }

// Leaves conn_ null, which exec and exec_script report as a lost connection. Calling it again does
// nothing.
void PgConnection::drop() {
    if (conn_ != nullptr) PQfinish(conn_);
    conn_ = nullptr;
}

// Completes the statement just sent, under one deadline for sending and receiving together.
// Returns the rows of its results, or nullopt with error filled.
std::optional<std::vector<PgRow>> PgConnection::finish(StoreError* error, std::string* sql_state) {
    const steady::time_point deadline = steady::now() + std::chrono::milliseconds(statement_ms_);
    // The connection is given up on a timeout, since a late answer could otherwise be taken for
    // that of the next statement.
    auto timed_out = [&] {
        drop();
        failed(error, "no answer from the server within " + std::to_string(statement_ms_ / 1000) + " s");
        return std::nullopt;
    };
    // Send what libpq holds, then read until it has the whole answer.
    for (int f; (f = PQflush(conn_)) != 0;) {
        if (f < 0) return failed(error, trimmed(PQerrorMessage(conn_))), drop(), std::nullopt;
        const plat::FdReady ready = plat::WaitForDescriptor(PQsocket(conn_), true, ms_left(deadline));
        if (ready != plat::FdReady::Ready) return timed_out();
        if (PQconsumeInput(conn_) == 0) return failed(error, trimmed(PQerrorMessage(conn_))), drop(), std::nullopt;
    }
    std::vector<PgRow> rows;
    std::optional<std::string> problem;
    for (;;) {
        // PQgetResult would block while libpq is busy, outside our deadline, so it is called only
        // once a result is complete.
        while (PQisBusy(conn_)) {
            const int left = ms_left(deadline);
            if (left == 0 || plat::WaitForDescriptor(PQsocket(conn_), false, left) != plat::FdReady::Ready)
                return timed_out();
            if (PQconsumeInput(conn_) == 0) return failed(error, trimmed(PQerrorMessage(conn_))), drop(), std::nullopt;
        }
        // Results are read until null even after an error; libpq accepts no new command before
        // that.
        Result r{PQgetResult(conn_)};
        if (r.r == nullptr) break;
        const ExecStatusType status = PQresultStatus(r.r);
        if (status == PGRES_TUPLES_OK) {
            for (int i = 0; i < PQntuples(r.r); ++i) {
                PgRow row;
                // PQgetvalue gives an empty string for an SQL null too, so PQgetisnull must tell
                // the two apart.
                for (int j = 0; j < PQnfields(r.r); ++j)
                    row.push_back(PQgetisnull(r.r, i, j) ? PgValue() : PgValue(PQgetvalue(r.r, i, j)));
                rows.push_back(std::move(row));
            }
        } else if (status != PGRES_COMMAND_OK && !problem) {
            // Only the first failing result is kept, with its state code. sql_state stays
            // untouched when no result fails, so the caller must set it beforehand.
            problem = trimmed(PQresultErrorMessage(r.r));
            const char* state = PQresultErrorField(r.r, PG_DIAG_SQLSTATE);
            if (sql_state != nullptr) *sql_state = state != nullptr ? state : "";
        }
    }
    // A dead connection is dropped, with the server's own error preferred as the reason. The
    // message is copied first, since drop frees conn_. A statement that merely failed leaves the
    // connection usable.
    if (PQstatus(conn_) == CONNECTION_BAD) {
        failed(error, problem ? *problem : trimmed(PQerrorMessage(conn_)));
        drop();
        return std::nullopt;
    }
    if (problem) return failed(error, *problem), std::nullopt;
    return rows;
}

std::optional<std::vector<PgRow>> PgConnection::exec(const std::string& sql, const std::vector<PgValue>& params,
                                                     StoreError* error, std::string* sql_state) {
    if (conn_ == nullptr) return failed(error, "the connection to the store was lost"), std::nullopt;
    // These pointers lead into params, which must stay unchanged until the send call returns. A
    // null pointer sends an SQL null.
    std::vector<const char*> values;
    for (const PgValue& p : params) values.push_back(p ? p->c_str() : nullptr);
    if (PQsendQueryParams(conn_, sql.c_str(), static_cast<int>(values.size()), nullptr, values.data(), nullptr,
                          nullptr, 0) == 0)
        return failed(error, trimmed(PQerrorMessage(conn_))), std::nullopt;
    return finish(error, sql_state);
}

// Unlike exec, the text may hold several statements separated by semicolons, but no parameters.
// Rows are discarded; an answer without rows is still a success.
bool PgConnection::exec_script(const std::string& sql, StoreError* error) {
    if (conn_ == nullptr) return failed(error, "the connection to the store was lost");
    if (PQsendQuery(conn_, sql.c_str()) == 0) return failed(error, trimmed(PQerrorMessage(conn_)));
    return finish(error, nullptr).has_value();
}

}  // namespace history
