// One job on a queue of the print system (CUPS), over a connection of its
// own. Unlike a plain "print this file" call, every step reports whether the
// print system took it, so a refused or broken-off job is never taken for
// a printed one.
#pragma once
#include <cstddef>
#include <functional>
#include <string>

typedef struct _http_s http_t;

namespace plat::qt {

class CupsJob {
public:
    CupsJob() = default;
    CupsJob(const CupsJob&) = delete;
    CupsJob& operator=(const CupsJob&) = delete;
    ~CupsJob();  // cancels a job that was created but not sent

    // Connects and creates the job (no document yet); false when the print
    // system does not answer or the queue refuses.
    bool Create(const std::string& queue, const std::string& title, int copies);
    enum class Sent { Done, Cancelled, Failed };
    // Sends the PDF document in blocks, asking `keepGoing` before each; a
    // No cancels the job.
    Sent Send(const char* pdf, size_t size, const std::string& docName, const std::function<bool()>& keepGoing);
    // Cancels the job (nothing of it stays queued).
    void Cancel();
    int id() const { return id_; }

private:
    bool Connect();
    void Disconnect();

    http_t* http_ = nullptr;
    std::string queue_;
    int id_ = 0;
    bool open_ = false;  // created, neither sent nor cancelled
};

}  // namespace plat::qt
