// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/history_machines.h"

#include <atomic>
#include <memory>
#include <optional>
#include <vector>

#include "plat/data_dir.h"
#include "plat/desktop.h"
#include "plat/error.h"
#include "plat/file_replace.h"
#include "plat/msgbox.h"
#include "plat/thread.h"
#include "plat/uithread.h"
#include "results/report_machines.h"
#include "results/store_link.h"
#include "ui/frame.h"

namespace {

// Lets one read run at a time. show_store_machines() sets it; it is cleared on the user-interface
// thread once the read is over, or at once if no thread could be made.
std::atomic<bool> g_busy{false};

// One request on its way between threads: the caller fills address and finished, the reading
// thread fills machines or error, then the user-interface thread uses them. These turns follow one
// another, so no lock is needed.
struct Read {
    std::string address;
    std::function<void()> finished;
    std::optional<std::vector<history::MachineRuns>> machines;
    std::string error;
};

void machines_box(const std::string& text) {
    plat::MessageBox(hGlobalWnd, text, "Shared Store", plat::Icon::Exclamation);
}

// On the user-interface thread: the charts are drawn there.
void show(const Read& r) {
    if (!r.machines) {
        machines_box("The store's machines cannot be read: " + r.error);
        return;
    }
    const std::string path = machines_page_path();
    const std::string page = machines_report_html(*r.machines, "");
    if (path.empty() || !plat::ReplaceFile(path, page.data(), page.size(), nullptr)) {
        machines_box("The page of the store's machines cannot be written: " + plat::ErrorText(plat::GetLastError()));
        return;
    }
    if (!plat::OpenInDesktop(path))
        machines_box("The page is in " + path + ", but no browser could be started for it (xdg-open: " +
                     plat::ErrorText(plat::GetLastError()) + ").");
}

// Takes over the Read made by show_store_machines(). The posted closure holds a share of it, so it
// outlives this thread and is freed after finished() has run.
uint32_t read_proc(void* arg) {
    std::shared_ptr<Read> r(static_cast<Read*>(arg));
    r->machines = read_store_machines(r->address, "", &r->error);
    plat::PostToUiThread([r] {
        // Cleared before the callback, so that a finished() that asks store_machines_busy() gets
        // false and can enable its button again.
        g_busy = false;
        show(*r);
        if (r->finished) r->finished();
    });
    return 0;
}

}  // namespace

std::string machines_page_path() {
    const std::string dir = plat::PrivateDataDir("quobrix");
    return dir.empty() ? dir : dir + "/machines.html";
}

bool store_machines_busy() { return g_busy; }

bool show_store_machines(std::function<void()> finished) {
    const std::string address = configured_store_address();
    // The address is tested first, so a missing one never sets the flag. exchange() tests and sets
    // in one step: a second call gets true back and leaves the running read alone.
    if (address.empty() || g_busy.exchange(true)) return false;
    auto* r = new Read{address, std::move(finished), std::nullopt, ""};
    plat::Thread* t = plat::CreateThread(read_proc, r, false);
    if (t == nullptr) {
        // No thread took the request over, so it is freed here and the flag is reset; finished()
        // is not called.
        delete r;
        g_busy = false;
        machines_box("The store's machines cannot be read: no thread to read them with (" +
                     plat::ErrorText(plat::GetLastError()) + ").");
        return false;
    }
    plat::CloseThread(t);  // it ends by itself
    return true;
}
