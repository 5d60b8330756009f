/*
 * Prints one PDF as a CUPS job: Create connects and opens the job, Send streams the document into
 * it, and Cancel withdraws it. They share open_, which is true only from a successful Create until
 * Send finishes or Cancel runs, so Send without a created job fails at once. Past that check, a
 * failing step or a No from keepGoing ends in Cancel, and the destructor cancels a job still open.
 */
#include "cups_job.h"

#include <cups/cups.h>

#include <string>

namespace plat::qt {

CupsJob::~CupsJob() {
    if (open_) Cancel();
    Disconnect();
}

bool CupsJob::Connect() {
    if (http_ != nullptr) return true;
    http_ = httpConnect2(cupsServer(), ippPort(), nullptr, AF_UNSPEC, cupsEncryption(), 1, 30000, nullptr);
    return http_ != nullptr;
}

void CupsJob::Disconnect() {
    if (http_ != nullptr) httpClose(http_);
    http_ = nullptr;
}

bool CupsJob::Create(const std::string& queue, const std::string& title, int copies) {
    queue_ = queue;
    if (queue.empty() || !Connect()) return false;
    cups_option_t* options = nullptr;
    int count = 0;
    if (copies > 1) count = cupsAddOption("copies", std::to_string(copies).c_str(), count, &options);
    id_ = cupsCreateJob(http_, queue.c_str(), title.c_str(), count, options);
    cupsFreeOptions(count, options);
    open_ = id_ > 0;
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
        Cancel();
        return Sent::Failed;
    }
    constexpr size_t kBlock = 16384;
    for (size_t done = 0; done < size;) {
        if (!keepGoing()) {
            Cancel();
            return Sent::Cancelled;
        }
        // The last block is the remainder: 40000 bytes go as 16384, 16384 and 7232.
        size_t n = size - done < kBlock ? size - done : kBlock;
        if (cupsWriteRequestData(http_, pdf + done, n) != HTTP_STATUS_CONTINUE) {
            Cancel();
            return Sent::Failed;
        }
        done += n;
    }
    ipp_status_t status = cupsFinishDocument(http_, queue_.c_str());
    // The ok statuses end at IPP_STATUS_OK_CONFLICTING; anything above is an error.
    if (status > IPP_STATUS_OK_CONFLICTING) {
        Cancel();
        return Sent::Failed;
    }
    open_ = false;
    return Sent::Done;
}

void CupsJob::Cancel() {
    if (id_ <= 0 || !open_) return;
    // Cleared first, so the job counts as closed even when the reconnect fails, and a second
    // Cancel returns at once.
    open_ = false;
    // A request broken off in the middle leaves the connection unusable.
    Disconnect();
    if (Connect()) cupsCancelJob2(http_, queue_.c_str(), id_, 0);
}

}  // namespace plat::qt
