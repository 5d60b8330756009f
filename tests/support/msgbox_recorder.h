// SPDX-License-Identifier: GPL-3.0-or-later
// Records every message box a test raises and answers it with the box's
// default answer, or with answers queued by the test.
#pragma once
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "plat/msgbox.h"

namespace qbxtest {

void InstallMessageBoxRecorder();
// The boxes shown since the last call, oldest first; clears the record.
std::vector<plat::MessageBoxRequest> TakeMessageBoxes();
// The next boxes get these answers, in order, before defaults apply again.
void QueueMessageBoxAnswers(std::vector<plat::Answer> answers);
// Takes the boxes shown since the last call: success when they were exactly
// one, with this text, caption and icon; otherwise what was shown instead.
testing::AssertionResult OneBoxShown(const std::string& text, const std::string& caption, plat::Icon icon);

}  // namespace qbxtest
