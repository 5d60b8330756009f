// SPDX-License-Identifier: GPL-3.0-or-later
// Message boxes from any thread: shown (or answered by the handler) on the
// user-interface thread while the asking thread waits.
#include "plat/msgbox.h"

#include <QApplication>
#include <QFontMetrics>
#include <QGridLayout>
#include <QMessageBox>
#include <QPushButton>
#include <QSpacerItem>

#include <cstdio>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

#include "msgbox_fit.h"
#include "plat/uithread.h"
#include "window_access.h"

namespace plat {
namespace {

// Puts a question to the user in a QMessageBox, or lets an installed handler answer in its place.
// MessageBox packs its arguments into a request and runs it on the user-interface thread, directly
// when already there and otherwise through RunOnUiThread. On that thread the handler, if set,
// takes precedence over the real box. The order of answers from ButtonAnswers ties together the
// buttons shown, the default index and the answer returned.
std::mutex g_handlerMutex;
MessageBoxHandler g_handler;

// The position in the list is what defaultButton counts, from 0, so the order must not change. The
// list is never empty, even for a value outside the enumeration, and callers rely on that when
// they take element 0.
std::vector<Answer> ButtonAnswers(Buttons b) {
    switch (b) {
        case Buttons::Ok: return {Answer::Ok};
        case Buttons::OkCancel: return {Answer::Ok, Answer::Cancel};
        case Buttons::YesNo: return {Answer::Yes, Answer::No};
        case Buttons::YesNoCancel: return {Answer::Yes, Answer::No, Answer::Cancel};
        case Buttons::RetryCancel: return {Answer::Retry, Answer::Cancel};
        case Buttons::AbortRetryIgnore: return {Answer::Abort, Answer::Retry, Answer::Ignore};
    }
    return {Answer::Ok};
}

QMessageBox::StandardButton ToQt(Answer a) {
    switch (a) {
        case Answer::Ok: return QMessageBox::Ok;
        case Answer::Cancel: return QMessageBox::Cancel;
        case Answer::Abort: return QMessageBox::Abort;
        case Answer::Retry: return QMessageBox::Retry;
        case Answer::Ignore: return QMessageBox::Ignore;
        case Answer::Yes: return QMessageBox::Yes;
        case Answer::No: return QMessageBox::No;
        case Answer::None: break;
    }
    return QMessageBox::NoButton;
}

QMessageBox::Icon ToQt(Icon i) {
    switch (i) {
        case Icon::Stop: return QMessageBox::Critical;
        case Icon::Exclamation: return QMessageBox::Warning;
        case Icon::Information: return QMessageBox::Information;
        case Icon::Question: return QMessageBox::Question;
        case Icon::None: break;
    }
    return QMessageBox::NoIcon;
}

}  // namespace

namespace qt {

int CaptionWidth(const QString& caption) {
    // The title bar's icon and its buttons take about this much beside the text.
    constexpr int kTitleBarExtras = 140;
    return QFontMetrics(QApplication::font()).horizontalAdvance(caption) + kTitleBarExtras;
}

void FitCaption(QMessageBox* box) {
    // A box sized for a short text would cut its caption: a spacer across
    // the layout's last row keeps it wide enough.
    auto* grid = qobject_cast<QGridLayout*>(box->layout());
    if (grid == nullptr) return;
    grid->addItem(new QSpacerItem(CaptionWidth(box->windowTitle()), 0, QSizePolicy::Minimum, QSizePolicy::Fixed),
                  grid->rowCount(), 0, 1, grid->columnCount());
}

std::vector<QAbstractButton*> PrepareMessageBox(QMessageBox* box, const MessageBoxRequest& r) {
    box->setIcon(ToQt(r.icon));
    box->setWindowTitle(QString::fromLatin1(r.caption.c_str()));
    box->setText(QString::fromLatin1(r.text.c_str()));
    std::vector<Answer> answers = ButtonAnswers(r.buttons);
    std::vector<QAbstractButton*> buttons;
    for (Answer a : answers) buttons.push_back(box->addButton(ToQt(a)));
    box->setDefaultButton(static_cast<QPushButton*>(buttons[0]));
    if (r.defaultButton > 0 && static_cast<size_t>(r.defaultButton) < buttons.size()) {
        box->setDefaultButton(static_cast<QPushButton*>(buttons[r.defaultButton]));
    }
    // Escape answers Cancel where there is one, like the close box.
    for (size_t i = 0; i < answers.size(); ++i) {
        if (answers[i] == Answer::Cancel) box->setEscapeButton(buttons[i]);
    }
    FitCaption(box);
    return buttons;
}

}  // namespace qt

namespace {

Answer ShowRealBox(const MessageBoxRequest& r) {
    if (!qApp) return DefaultAnswer(r);
    QMessageBox box(qt::TopLevelWidget(r.owner));
    std::vector<QAbstractButton*> buttons = qt::PrepareMessageBox(&box, r);
    std::vector<Answer> answers = ButtonAnswers(r.buttons);
    box.exec();
    QAbstractButton* clicked = box.clickedButton();
    for (size_t i = 0; i < buttons.size(); ++i) {
        if (buttons[i] == clicked) return answers[i];
    }
    return answers.size() == 1 ? answers[0] : Answer::Cancel;
}

Answer ShowOnUiThread(const MessageBoxRequest& r) {
    MessageBoxHandler handler;
    {
        std::lock_guard<std::mutex> lock(g_handlerMutex);
        // The handler is copied under the lock but called after it is released, so it can install
        // another handler or open a box of its own without deadlocking on this mutex.
        handler = g_handler;
    }
    if (handler) return handler(r);
    return ShowRealBox(r);
}

}  // namespace

// Picks the answer that ShowRealBox would give its default button, falling back to the first in
// the same way: RetryCancel with 1 gives Cancel, and with 5 gives Retry.
Answer DefaultAnswer(const MessageBoxRequest& r) {
    std::vector<Answer> answers = ButtonAnswers(r.buttons);
    if (r.defaultButton > 0 && static_cast<size_t>(r.defaultButton) < answers.size()) {
        return answers[r.defaultButton];
    }
    return answers[0];
}

Answer MessageBox(Window* owner, const std::string& text, const std::string& caption, Icon icon,
                  Buttons buttons, int defaultButton) {
    MessageBoxRequest r;
    r.owner = owner;
    r.text = text;
    r.caption = caption;
    r.icon = icon;
    r.buttons = buttons;
    r.defaultButton = defaultButton;
    if (IsUiThread()) return ShowOnUiThread(r);
    // A thread asked to stop gets no box (and no answer) rather than blocking.
    // The request keeps its own copy and answer: a procedure running under the
    // box may end this thread, which then returns before the box closes.
    auto answer = std::make_shared<Answer>(Answer::None);
    if (!RunOnUiThread([r, answer] { *answer = ShowOnUiThread(r); })) return Answer::None;
    return *answer;
}

void SetMessageBoxHandler(MessageBoxHandler h) {
    std::lock_guard<std::mutex> lock(g_handlerMutex);
    g_handler = std::move(h);
}

// Installs a handler that writes one line for each box and answers at once with the default, so a
// run without a user does not stop at a question. It replaces any handler set before.
void PrintMessageBoxesToStderr(std::function<std::string(const MessageBoxRequest&)> describe) {
    SetMessageBoxHandler([describe = std::move(describe)](const MessageBoxRequest& r) {
        const std::string line = describe(r) + "\n";
        std::fputs(line.c_str(), stderr);
        std::fflush(stderr);
        return DefaultAnswer(r);
    });
}

void MessageBeep() {
    if (qApp) QApplication::beep();
}

}  // namespace plat
