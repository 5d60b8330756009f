// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/msgbox_recorder.h"

#include <deque>
#include <mutex>

namespace qbxtest {
namespace {
// Keeps the boxes shown and the answers waiting in two lists under one mutex, so a box may be
// raised on another thread than the one reading the record. The installed handler records a box
// and takes the next queued answer in one locked step.
std::mutex g_mutex;
std::vector<plat::MessageBoxRequest> g_boxes;
std::deque<plat::Answer> g_answers;
}  // namespace

void InstallMessageBoxRecorder() {
    plat::SetMessageBoxHandler([](const plat::MessageBoxRequest& r) {
        std::lock_guard<std::mutex> lock(g_mutex);
        g_boxes.push_back(r);
        if (!g_answers.empty()) {
            plat::Answer a = g_answers.front();
            g_answers.pop_front();
            return a;
        }
        return plat::DefaultAnswer(r);
    });
}

std::vector<plat::MessageBoxRequest> TakeMessageBoxes() {
    std::lock_guard<std::mutex> lock(g_mutex);
    std::vector<plat::MessageBoxRequest> out;
    // Swapping with an empty vector hands over the record and clears it under the same lock, so no
    // box is lost between the two.
    out.swap(g_boxes);
    return out;
}

void QueueMessageBoxAnswers(std::vector<plat::Answer> answers) {
    std::lock_guard<std::mutex> lock(g_mutex);
    for (auto a : answers) g_answers.push_back(a);
}

testing::AssertionResult OneBoxShown(const std::string& text, const std::string& caption, plat::Icon icon) {
    // This empties the record even when the check then fails, so a second call sees only newer
    // boxes.
    const std::vector<plat::MessageBoxRequest> boxes = TakeMessageBoxes();
    if (boxes.size() == 1 && boxes[0].text == text && boxes[0].caption == caption && boxes[0].icon == icon)
        return testing::AssertionSuccess();
    testing::AssertionResult failure = testing::AssertionFailure();
    failure << boxes.size() << " box(es) shown instead of \"" << caption << ": " << text << "\" (icon "
            << static_cast<int>(icon) << ")";
    for (const auto& b : boxes) failure << "; \"" << b.caption << ": " << b.text << "\" (icon " << static_cast<int>(b.icon) << ")";
    return failure;
}

}  // namespace qbxtest
