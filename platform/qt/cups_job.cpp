// SPDX-License-Identifier: GPL-3.0-or-later
#include "cups_job.h"

#include <cups/cups.h>
#include <poll.h>

#include <chrono>
#include <string>

#include "cups_reply.h"

namespace plat::qt {
namespace {

// How long the scheduler may take to answer a sent document.
constexpr auto kAnswerLimit = std::chrono::seconds(120);

// Cancels job `id` over a connection of its own: the job's own one may be
// busy waiting for an answer. True when the scheduler cancelled it.
bool cancel_job(const std::string& queue, int id) {
    http_t* http = ConnectToPrintSystem();
    if (http == nullptr) return false;
    const bool cancelled = cupsCancelJob2(http, queue.c_str(), id, 0) <= IPP_STATUS_OK_CONFLICTING;
    if (!cancelled) SetLastPrintError(LastCupsErrorText());
    httpClose(http);
    return cancelled;
}

// Whether the scheduler's answer to the document starts to come within
// `ms`. It is new data on the connection: whatever the library holds read
// already came before the document ended (an early refusal is found while
// the blocks are written).
bool answer_arrives(http_t* http, int ms) {
    pollfd p{httpGetFd(http), POLLIN, 0};
    return poll(&p, 1, ms) != 0;  // an error too: reading the answer says what it was
}

}  // namespace

CupsJob::~CupsJob() {
    if (open_) Cancel();
    Disconnect();
}

void CupsJob::Disconnect() {
    if (http_ != nullptr) httpClose(http_);
    http_ = nullptr;
}

bool CupsJob::Create(const std::string& queue, const std::string& title, int copies, const JobOptions& jobOptions) {
    queue_ = queue;
    if (queue.empty()) return false;
    if (http_ == nullptr) http_ = ConnectToPrintSystem();
    if (http_ == nullptr) return false;
    cups_option_t* options = nullptr;
    int count = 0;
    if (copies > 1) count = cupsAddOption("copies", std::to_string(copies).c_str(), count, &options);
    for (const auto& [name, value] : jobOptions) count = cupsAddOption(name.c_str(), value.c_str(), count, &options);
    id_ = cupsCreateJob(http_, queue.c_str(), title.c_str(), count, options);
    cupsFreeOptions(count, options);
    open_ = id_ > 0;
    if (!open_) SetLastPrintError(LastCupsErrorText());
    return open_;
}

CupsJob::Sent CupsJob::Send(const char* pdf, size_t size, const std::string& docName,
                            const std::function<bool()>& keepGoing) {
    if (!open_ || http_ == nullptr) return Sent::Failed;
    if (!keepGoing()) {
        Cancel();
        return Sent::Cancelled;
    }
    if (cupsStartDocument(http_, queue_.c_str(), id_, docName.c_str(), CUPS_FORMAT_PDF, 1) != HTTP_STATUS_CONTINUE) {
        SetLastPrintError(LastCupsErrorText());
        Cancel();
        return Sent::Failed;
    }
    constexpr size_t kBlock = 16384;
    for (size_t done = 0; done < size;) {
        if (!keepGoing()) {
            Cancel();
            return Sent::Cancelled;
        }
        size_t n = size - done < kBlock ? size - done : kBlock;
        if (cupsWriteRequestData(http_, pdf + done, n) != HTTP_STATUS_CONTINUE) {
            SetLastPrintError(LastCupsErrorText());
            Cancel();
            return Sent::Failed;
        }
        done += n;
    }
    return AwaitAnswer(keepGoing);
}

// The scheduler answers once it has the whole document. Until its answer
// is there the abort dialog is served, and its Cancel honoured.
CupsJob::Sent CupsJob::AwaitAnswer(const std::function<bool()>& keepGoing) {
    // The last, empty block ends the document; the answer is read only once it has come.
    if (httpWrite2(http_, "", 0) < 0) {
        SetLastPrintError(LastCupsErrorText());
        Cancel();
        return Sent::Failed;
    }
    const auto deadline = std::chrono::steady_clock::now() + kAnswerLimit;
    bool asked = false;
    while (!answer_arrives(http_, 10)) {
        if (std::chrono::steady_clock::now() > deadline) {
            SetLastPrintError("the print system gave no answer");
            Cancel();
            return Sent::Failed;
        }
        if (!asked && !keepGoing()) {
            asked = true;
            if (cancel_job(queue_, id_)) {
                open_ = false;
                Disconnect();
                return Sent::Cancelled;
            }
            // The scheduler had finished the job already: its answer decides.
        }
    }
    const ipp_status_t status = cupsFinishDocument(http_, queue_.c_str());
    if (status > IPP_STATUS_OK_CONFLICTING) {
        SetLastPrintError(LastCupsErrorText());
        Cancel();
        return Sent::Failed;
    }
    open_ = false;
    return Sent::Done;
}

void CupsJob::Cancel() {
    if (id_ <= 0 || !open_) return;
    open_ = false;
    // A request broken off in the middle leaves the connection unusable.
    Disconnect();
    cancel_job(queue_, id_);
}

}  // namespace plat::qt
