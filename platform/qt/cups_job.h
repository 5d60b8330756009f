// SPDX-License-Identifier: GPL-3.0-or-later
// One job on a queue of the print system (CUPS), over a connection of its
// own. Unlike a plain "print this file" call, every step reports whether the
// print system took it, so a refused or broken-off job is never taken for
// a printed one. A failed step leaves its reason in LastPrintError.
#pragma once
#include <cstddef>
#include <functional>
#include <string>
#include <utility>
#include <vector>

typedef struct _http_s http_t;

namespace plat::qt {

using JobOptions = std::vector<std::pair<std::string, std::string>>;

class CupsJob {
public:
    CupsJob() = default;
    CupsJob(const CupsJob&) = delete;
    CupsJob& operator=(const CupsJob&) = delete;
    ~CupsJob();  // cancels a job that was created but not sent

    // Connects and creates the job (no document yet) with these options;
    // false when the print system does not answer or the queue refuses.
    bool Create(const std::string& queue, const std::string& title, int copies, const JobOptions& options);
    enum class Sent { Done, Cancelled, Failed };
    // Sends the PDF document in blocks and waits for the scheduler's answer,
    // asking `keepGoing` before each block and all through the wait; a No
    // cancels the job. A job the scheduler had already finished when the No
    // came cannot be stopped: it is Done.
    Sent Send(const char* pdf, size_t size, const std::string& docName, const std::function<bool()>& keepGoing);
    // Cancels the job (nothing of it stays queued).
    void Cancel();
    int id() const { return id_; }

private:
    Sent AwaitAnswer(const std::function<bool()>& keepGoing);
    void Disconnect();

    http_t* http_ = nullptr;
    std::string queue_;
    int id_ = 0;
    bool open_ = false;  // created, neither sent nor cancelled
};

}  // namespace plat::qt
