#include "cups_job.h"

#include <cups/cups.h>

#include <chrono>
#include <future>
#include <string>
#include <utility>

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
    const bool cancelled = cupsCancelJob2(http, queue.c_str(), id, 0) != 0;
    if (!cancelled) SetLastPrintError(LastCupsErrorText());
    httpClose(http);
    return cancelled;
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

// The scheduler answers once it has the whole document; the answer is
// awaited on a thread of its own so that the abort dialog is served (and
// its Cancel honoured) meanwhile.
CupsJob::Sent CupsJob::AwaitAnswer(const std::function<bool()>& keepGoing) {
    using Answer = std::pair<ipp_status_t, std::string>;
    http_t* http = http_;
    const std::string queue = queue_;
    std::future<Answer> answer = std::async(std::launch::async, [http, queue] {
        const ipp_status_t status = cupsFinishDocument(http, queue.c_str());
        return Answer{status, status > IPP_STATUS_OK_CONFLICTING ? LastCupsErrorText() : std::string()};
    });
    const auto deadline = std::chrono::steady_clock::now() + kAnswerLimit;
    bool asked = false, cancelled = false, late = false;
    while (answer.wait_for(std::chrono::milliseconds(10)) != std::future_status::ready) {
        if (std::chrono::steady_clock::now() > deadline) {
            late = true;
            break;
        }
        if (!asked && !keepGoing()) {
            asked = true;
            cancelled = cancel_job(queue_, id_);
            if (cancelled) break;
            // The scheduler had finished it already: its answer decides.
        }
    }
    // Cancelled or late: the answer no longer matters, the wait for it ends now.
    if (cancelled || late) httpShutdown(http_);
    const Answer a = answer.get();
    open_ = false;
    Disconnect();
    if (cancelled) return Sent::Cancelled;
    if (late) {
        SetLastPrintError("the print system gave no answer");
        cancel_job(queue_, id_);
        return Sent::Failed;
    }
    if (a.first > IPP_STATUS_OK_CONFLICTING) {
        SetLastPrintError(a.second);
        cancel_job(queue_, id_);
        return Sent::Failed;
    }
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
