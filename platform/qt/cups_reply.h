// SPDX-License-Identifier: GPL-3.0-or-later
// The one place that reads what the print system (CUPS) answers: every
// attribute is taken only with the type and count it must have, so a
// scheduler that says something odd reads as "not known", never as garbage.
#pragma once
#include <string>

typedef struct _http_s http_t;

namespace plat::qt {

// Opens a connection of its own to the print system; null (and the
// system's reason in LastPrintError) when it does not answer.
http_t* ConnectToPrintSystem();

// What the scheduler says about one queue.
struct QueueState {
    bool known = false;      // the queue exists
    bool accepting = false;  // printer-is-accepting-jobs
    std::string message;     // printer-state-message, or why it is not known
};
QueueState AskQueue(http_t* http, const std::string& queue);

// The text of the print system's last answer on this thread.
std::string LastCupsErrorText();

// Records the reason LastPrintError reports (empty: success).
void SetLastPrintError(const std::string& why);

}  // namespace plat::qt
