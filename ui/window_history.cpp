// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/window_history.h"

#include <string>

#include "common/result_record.h"
#include "common/run_stop.h"
#include "core/driver.h"
#include "plat/msgbox.h"
#include "results/background_send.h"
#include "results/run_history.h"

bool window_records_history = true;

void record_window_run() {
    // A run the user stopped is kept too, as not finished.
    if (!window_records_history || (!run_finished && run_stop_requested == 0)) return;
    const std::string warning = record_run_in_history(result_record);
    if (!warning.empty()) {
        plat::MessageBox(nullptr, warning, "History", plat::Icon::Exclamation);
        return;
    }
    // The history is the store's outbox; the window goes on while it is sent.
    send_runs_to_store_in_background([](const std::string& w) {
        if (!w.empty()) plat::MessageBox(nullptr, w, "Shared Store", plat::Icon::Exclamation);
    });
}
