// SPDX-License-Identifier: GPL-3.0-or-later
// Message boxes, from any thread. A box asked for on another thread is
// shown by the user-interface thread (see uithread.h) while the asking
// thread waits for the answer.
#pragma once
#include <functional>
#include <string>

namespace plat {

struct Window;

enum class Icon { None, Stop, Exclamation, Information, Question };
enum class Buttons { Ok, OkCancel, YesNo, YesNoCancel, RetryCancel, AbortRetryIgnore };
enum class Answer { None = 0, Ok = 1, Cancel, Abort, Retry, Ignore, Yes, No };

struct MessageBoxRequest {
    Window* owner = nullptr;
    std::string text;
    std::string caption;
    Icon icon = Icon::None;
    Buttons buttons = Buttons::Ok;
    int defaultButton = 0;  // index of the default button, 0 = the first
};

// The answer the box would give if the user only pressed Enter.
Answer DefaultAnswer(const MessageBoxRequest& r);

Answer MessageBox(Window* owner, const std::string& text, const std::string& caption,
                  Icon icon, Buttons buttons = Buttons::Ok, int defaultButton = 0);

// Replaces the real boxes: the handler runs on the user-interface thread and
// answers. An empty handler restores the real boxes. Used by tests and batch mode.
using MessageBoxHandler = std::function<Answer(const MessageBoxRequest&)>;
void SetMessageBoxHandler(MessageBoxHandler h);
// A handler that writes the line `describe` makes of each box (no line
// feed) to stderr and gives the box's default answer: batch mode and the
// tests' child processes, where nobody is there to press a button.
void PrintMessageBoxesToStderr(std::function<std::string(const MessageBoxRequest&)> describe);

void MessageBeep();

}  // namespace plat
