// SPDX-License-Identifier: GPL-3.0-or-later
// Modeless dialogs from resource tables: a QDialog with one widget per
// table row, placed in dialog units of the dialog font. Controls report to
// the dialog procedure as the old dialog manager did: buttons when clicked,
// edits whenever their text changes (also when the program sets it).
#include "plat/dialog.h"

#include <QCoreApplication>
#include <QDialog>
#include <QFontMetrics>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTreeWidget>

#include <QWindow>

#include <chrono>
#include <cstring>
#include <map>
#include <memory>
#include <thread>
#include <vector>

#include "dialog_access.h"
#include "plat/secrets.h"
#include "window_access.h"
#include "window_impl.h"

namespace plat {
namespace {

// Builds modeless dialogs from resource tables, passes the user's actions to the dialog procedure
// and lets the program read and change controls by id. g_dialogs holds the state of the registered
// dialogs, while widgets and signal handlers refer to it weakly, so a late signal is dropped. User
// actions run from a Qt signal through notify to deliver, which calls the procedure. Program calls
// come in through OnUi and lookup, and raise quiet where Qt would report the program's change as
// the user's. The procedure may destroy its dialog during a message, so a shared reference is held
// across the call.
struct DialogImpl;

class DialogWidget : public QDialog {
public:
    DialogWidget(const std::shared_ptr<DialogImpl>& impl, QWidget* owner);
    // Sends a command in place of QDialog's own reject, which would hide the dialog without asking
    // the procedure.
    void reject() override;

protected:
    void closeEvent(QCloseEvent* e) override;

private:
    std::weak_ptr<DialogImpl> impl_;
};

struct Control {
    int id;
    ControlKind kind;
    int group;  // radio buttons of one group share it; -1 for other controls
    QPointer<QWidget> widget;
};

struct DialogImpl {
    Dialog* handle = nullptr;
    DialogProc proc = nullptr;
    QPointer<DialogWidget> widget;
    std::vector<Control> controls;
    QSize base;
    QMetaObject::Connection onWidgetGone;
    // Set before DlgMsg::Destroy is delivered and not cleared again. From then on lookup no longer
    // finds the dialog, so calls made with its handle from the Destroy handler fail, and Destroy
    // is not sent twice.
    bool destroying = false;
    int quiet = 0;  // text set by a call: the notification is sent by hand

    Control* find(int id) {
        // With duplicate ids the first control in table order wins; a control whose widget is gone
        // is passed over.
        for (Control& c : controls)
            if (c.id == id && c.widget) return &c;
        return nullptr;
    }
};

std::map<Dialog*, std::shared_ptr<DialogImpl>> g_dialogs;  // user-interface thread only
uint64_t g_nextId = 1;

// A dialog being destroyed counts as unknown although it is still in the map.
std::shared_ptr<DialogImpl> lookup(Dialog* d) {
    auto it = g_dialogs.find(d);
    if (it == g_dialogs.end() || it->second->destroying) return nullptr;
    return it->second;
}

long deliver(const std::shared_ptr<DialogImpl>& impl, DlgMsg msg, uintptr_t wParam, intptr_t lParam) {
    std::shared_ptr<DialogImpl> keep = impl;  // the procedure may destroy its dialog
    if (keep->proc == nullptr) return 0;
    return keep->proc(keep->handle, msg, wParam, lParam);
}

// Puts the control id in wParam and the code in lParam. The weak reference covers a signal that
// arrives after the dialog's state is gone, the flag one that arrives while it is being torn down.
void notify(const std::weak_ptr<DialogImpl>& weak, int id, Notify code) {
    auto impl = weak.lock();
    if (!impl || impl->destroying) return;
    deliver(impl, DlgMsg::Command, static_cast<uintptr_t>(id), static_cast<intptr_t>(code));
}

// A list view: a flat tree of rows under a header. The Delete key is the
// dialog procedure's to act on.
class ListView : public QTreeWidget {
public:
    ListView(QWidget* parent, std::weak_ptr<DialogImpl> impl, int id)
        : QTreeWidget(parent), impl_(std::move(impl)), id_(id) {}

protected:
    void keyPressEvent(QKeyEvent* e) override {
        if (e->key() == Qt::Key_Delete) {
            // The key stops here and no row is removed; the procedure gets the notification and
            // decides.
            notify(impl_, id_, Notify::DeleteKey);
            return;
        }
        QTreeWidget::keyPressEvent(e);
    }

private:
    std::weak_ptr<DialogImpl> impl_;
    int id_;
};

// Splits at tabs and keeps empty cells: a text with two tabs in a row has an empty cell between
// them, and an empty text gives one empty column.
QStringList columns_of(const std::string& text) {
    return QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size())).split(QLatin1Char('\t'));
}

ListView* make_list_view(const std::shared_ptr<DialogImpl>& impl, const DialogItem& item, QWidget* parent) {
    std::weak_ptr<DialogImpl> weak = impl;
    const int id = item.id;
    auto* v = new ListView(parent, weak, id);
    const QStringList heads = columns_of(item.text != nullptr ? item.text : "");
    v->setColumnCount(static_cast<int>(heads.size()));
    v->setHeaderLabels(heads);
    v->setRootIsDecorated(false);
    v->setUniformRowHeights(true);
    v->setAllColumnsShowFocus(true);
    v->setSelectionMode(QAbstractItemView::ExtendedSelection);
    v->setSelectionBehavior(QAbstractItemView::SelectRows);
    v->header()->setStretchLastSection(true);
    // The view is also the connection's context, so the connection ends with it. The quiet test
    // leaves out selection changes made through with_list.
    QObject::connect(v, &QTreeWidget::itemSelectionChanged, v, [weak, id] {
        auto d = weak.lock();
        if (d && d->quiet == 0) notify(weak, id, Notify::SelChange);
    });
    // Not itemActivated: Enter would report it and then press the default button too.
    QObject::connect(v, &QTreeWidget::itemDoubleClicked, v, [weak, id] { notify(weak, id, Notify::Activated); });
    return v;
}

// An auto radio button: a click checks it and clears the rest of its group.
class AutoRadio : public QRadioButton {
public:
    AutoRadio(const QString& text, QWidget* parent, std::weak_ptr<DialogImpl> impl, int group)
        : QRadioButton(text, parent), impl_(std::move(impl)), group_(group) {
        // Qt's own exclusion works on all radio buttons with the same parent. Here every control's
        // parent is the dialog, so separate groups would clear each other.
        setAutoExclusive(false);
    }

protected:
    // Qt calls this on a click before it emits clicked, so the procedure already sees the whole
    // group updated when Notify::Clicked arrives. A plain setChecked does not come through here.
    void nextCheckState() override {
        setChecked(true);
        auto impl = impl_.lock();
        if (!impl) return;
        for (Control& c : impl->controls) {
            // The cast holds because only radio buttons carry a group of 0 or more; other controls
            // have -1.
            if (c.group == group_ && c.widget && c.widget != this) static_cast<QRadioButton*>(c.widget.data())->setChecked(false);
        }
    }

private:
    std::weak_ptr<DialogImpl> impl_;
    int group_;
};

DialogWidget::DialogWidget(const std::shared_ptr<DialogImpl>& impl, QWidget* owner)
    : QDialog(owner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                         Qt::WindowCloseButtonHint),
      impl_(impl) {
    setModal(false);
}

// Escape: the cancel command, as the dialog manager sends it.
void DialogWidget::reject() { notify(impl_, 2, Notify::Clicked); }

// The close button only asks. The event is ignored so that the window stays until the procedure
// calls DestroyDialog.
void DialogWidget::closeEvent(QCloseEvent* e) {
    e->ignore();
    auto impl = impl_.lock();
    if (impl && !impl->destroying) deliver(impl, DlgMsg::Close, 0, 0);
}

QString latin1(const char* s) { return QString::fromLatin1(s != nullptr ? s : ""); }

// The width is the rounded mean over the 52 letters: an advance of 338 gives 338 / 26 = 13, then
// (13 + 1) / 2 = 7 for a mean of 6.5. The height is the font's full line height.
QSize base_units(const QFont& font) {
    QFontMetrics fm(font);
    int avg = (fm.horizontalAdvance(QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz")) / 26 + 1) / 2;
    return QSize(avg, fm.height());
}

// Four horizontal units make one base width and eight vertical units one base height; adding half
// the divisor rounds to the nearest pixel. With a base of 7 by 16, x = 10 gives (70 + 2) / 4 = 18
// and y = 5 gives (80 + 4) / 8 = 10. Position and size are rounded separately, so x = 3 with cx =
// 3 ends at 5 + 5 = 10, while 6 units alone give 11.
QRect to_pixels(const QSize& base, int x, int y, int cx, int cy) {
    auto h = [&](int v) { return (v * base.width() + 2) / 4; };
    auto v = [&](int u) { return (u * base.height() + 4) / 8; };
    return QRect(h(x), v(y), h(cx), v(cy));
}

QWidget* make_control(const std::shared_ptr<DialogImpl>& impl, const DialogItem& item, int group, QWidget* parent) {
    std::weak_ptr<DialogImpl> weak = impl;
    const int id = item.id;
    switch (item.kind) {
        case ControlKind::Label: {
            auto* l = new QLabel(latin1(item.text), parent);
            if (item.flags & kCtlCenter) l->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
            if (item.cy > 8) l->setWordWrap(true);  // a label of more than one line
            return l;
        }
        case ControlKind::Edit: {
            auto* e = new QLineEdit(latin1(item.text), parent);
            if (item.flags & kCtlPassword) e->setEchoMode(QLineEdit::Password);
            // textEdited comes from the user's editing and not from setText, so this handler needs
            // no quiet test, unlike the textChanged one below.
            QObject::connect(e, &QLineEdit::textEdited, e, [weak, id] { notify(weak, id, Notify::Changed); });
            return e;
        }
        case ControlKind::MultiLineEdit: {
            auto* e = new QPlainTextEdit(latin1(item.text), parent);
            e->setLineWrapMode((item.flags & kCtlNoWrap) ? QPlainTextEdit::NoWrap : QPlainTextEdit::WidgetWidth);
            e->setReadOnly((item.flags & kCtlReadOnly) != 0);
            e->setVerticalScrollBarPolicy((item.flags & kCtlVScroll) ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
            // textChanged also fires for setPlainText. While quiet is raised it is swallowed here,
            // and set_text sends the single notification itself.
            QObject::connect(e, &QPlainTextEdit::textChanged, e, [weak, id] {
                auto d = weak.lock();
                if (d && d->quiet == 0) notify(weak, id, Notify::Changed);
            });
            return e;
        }
        case ControlKind::AutoRadioButton: {
            auto* r = new AutoRadio(latin1(item.text), parent, weak, group);
            QObject::connect(r, &QAbstractButton::clicked, r, [weak, id] { notify(weak, id, Notify::Clicked); });
            return r;
        }
        case ControlKind::PushButton:
        case ControlKind::DefPushButton: {
            auto* b = new QPushButton(latin1(item.text), parent);
            b->setDefault(item.kind == ControlKind::DefPushButton);
            // Qt makes push buttons in a dialog auto-default unless told otherwise; then Enter
            // would press whichever button has the focus instead of the default one.
            b->setAutoDefault(item.kind == ControlKind::DefPushButton);
            QObject::connect(b, &QAbstractButton::clicked, b, [weak, id] { notify(weak, id, Notify::Clicked); });
            return b;
        }
        case ControlKind::ListView: return make_list_view(impl, item, parent);
    }
    return nullptr;
}

// Expects destroying to be set and Destroy delivered. The caller must hold its own reference to
// impl, since the map's reference goes first.
void remove(const std::shared_ptr<DialogImpl>& impl) {
    g_dialogs.erase(impl->handle);
    if (DialogWidget* w = impl->widget) {
        // Deleting the widget later emits destroyed, and the procedure has already had its Destroy
        // message.
        QObject::disconnect(impl->onWidgetGone);
        // Hidden at once, because deleteLater waits until control is back in the event loop.
        w->hide();
        w->deleteLater();  // this may run inside one of the dialog's own handlers
    }
}

Dialog* create_on_ui(const DialogResource& res, Window* owner, DialogProc proc) {
    auto impl = std::make_shared<DialogImpl>();
    // The handle is a shifted counter and not an address: the first dialog gets 16, the second 32.
    // It is not null and must not be dereferenced. As numbers are not reused, a stale handle does
    // not match a newer dialog.
    impl->handle = reinterpret_cast<Dialog*>(static_cast<uintptr_t>(g_nextId++) << 4);
    impl->proc = proc;
    auto* w = new DialogWidget(impl, qt::TopLevelWidget(owner));
    impl->widget = w;
    w->setWindowTitle(latin1(res.caption));
    QFont font(latin1(res.face));
    font.setPointSize(res.pointSize);
    w->setFont(font);
    impl->base = base_units(font);
    int group = -1, groups = 0;
    bool lastWasRadio = false;
    for (size_t i = 0; i < res.count; ++i) {
        const DialogItem& item = res.items[i];
        const bool radio = item.kind == ControlKind::AutoRadioButton;
        // A group starts at the first radio button after another kind of control, or at one
        // flagged kCtlGroup. For radio, radio, edit, radio, flagged radio the groups are 0, 0, -1,
        // 1, 2.
        if (radio && (!lastWasRadio || (item.flags & kCtlGroup))) group = groups++;
        lastWasRadio = radio;
        QWidget* c = make_control(impl, item, radio ? group : -1, w);
        c->setGeometry(to_pixels(impl->base, item.x, item.y, item.cx, item.cy));
        impl->controls.push_back(Control{item.id, item.kind, radio ? group : -1, c});
    }
    QRect client = to_pixels(impl->base, 0, 0, res.cx, res.cy);
    // The table's size is that of the client area; the window frame comes on top of it.
    w->setFixedSize(client.size());
    if (QWidget* top = w->parentWidget()) w->move(top->geometry().center() - QPoint(client.width() / 2, client.height() / 2));
    qt::KeepOnScreen(w);
    // Registered before InitDialog is delivered, so that the procedure can already use the handle
    // to fill its controls.
    g_dialogs[impl->handle] = impl;
    // The owner's end takes its dialogs along.
    std::weak_ptr<DialogImpl> weak = impl;
    // Covers a widget deleted by its parent rather than through DestroyDialog. The procedure still
    // gets Destroy, but the widget is already going, and the flag set first makes calls on the
    // handle fail.
    impl->onWidgetGone = QObject::connect(w, &QObject::destroyed, [weak] {
        auto d = weak.lock();
        if (!d || d->destroying) return;
        d->destroying = true;
        deliver(d, DlgMsg::Destroy, 0, 0);
        g_dialogs.erase(d->handle);
    });
    deliver(impl, DlgMsg::InitDialog, 0, 0);
    // The procedure may have destroyed the dialog while handling InitDialog; the caller then gets
    // null and nothing is shown.
    if (impl->destroying) return nullptr;
    w->show();
    return impl->handle;
}

// Runs f on the dialog's state by way of OnUi, or returns fail for an unknown, dying or widgetless
// dialog. The lookup is done inside the function handed to OnUi, so it sees the state at the time
// f runs. The local shared reference keeps that state alive even if f leads to the dialog's
// destruction.
template <class R, class F>
R with_dialog(Dialog* d, R fail, F&& f) {
    return qt::OnUi(fail, [=]() -> R {
        auto impl = lookup(d);
        if (!impl || !impl->widget) return fail;
        return f(impl);
    });
}

// Adds the search for a control to with_dialog. The reference passed to f points into
// impl->controls, which grows only in create_on_ui, before any message is delivered, so it stays
// good while f runs.
template <class R, class F>
R with_control(Dialog* d, int id, R fail, F&& f) {
    return with_dialog(d, fail, [=](const std::shared_ptr<DialogImpl>& impl) -> R {
        Control* c = impl->find(id);
        return c != nullptr ? f(impl, *c) : fail;
    });
}

QString text_of(const Control& c) {
    if (auto* e = qobject_cast<QLineEdit*>(c.widget)) return e->text();
    if (auto* e = qobject_cast<QPlainTextEdit*>(c.widget)) return e->toPlainText();
    if (auto* b = qobject_cast<QAbstractButton*>(c.widget)) return b->text();
    if (auto* l = qobject_cast<QLabel*>(c.widget)) return l->text();
    return {};
}

// Sets the text; an edit reports the change once, as the old edit did.
bool set_text(const std::shared_ptr<DialogImpl>& impl, Control& c, const std::string& text) {
    QString s = QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()));
    ++impl->quiet;
    if (auto* e = qobject_cast<QLineEdit*>(c.widget)) e->setText(s);
    else if (auto* e = qobject_cast<QPlainTextEdit*>(c.widget)) e->setPlainText(s);
    else if (auto* b = qobject_cast<QAbstractButton*>(c.widget)) b->setText(s);
    else if (auto* l = qobject_cast<QLabel*>(c.widget)) l->setText(s);
    --impl->quiet;
    // Sent even when the new text equals the old one, and only after quiet is back down. It comes
    // last because the procedure may change or destroy the dialog in response.
    if (c.kind == ControlKind::Edit || c.kind == ControlKind::MultiLineEdit) {
        deliver(impl, DlgMsg::Command, static_cast<uintptr_t>(c.id), static_cast<intptr_t>(Notify::Changed));
    }
    return true;
}

}  // namespace

namespace qt {

QDialog* DialogWidgetOf(Dialog* dlg) {
    auto impl = lookup(dlg);
    return impl ? impl->widget.data() : nullptr;
}

// Writes *kind only when the control is found; a null kind is allowed.
QWidget* DialogControlOf(Dialog* dlg, int id, ControlKind* kind) {
    auto impl = lookup(dlg);
    Control* c = impl && impl->widget ? impl->find(id) : nullptr;
    if (c == nullptr) return nullptr;
    if (kind != nullptr) *kind = c->kind;
    return c->widget;
}

std::vector<QWidget*> DialogControlsOf(Dialog* dlg) {
    std::vector<QWidget*> widgets;
    // A control whose widget is gone leaves a null entry, so positions still match the dialog's
    // table.
    if (auto impl = lookup(dlg); impl && impl->widget)
        for (const Control& c : impl->controls) widgets.push_back(c.widget);
    return widgets;
}

// Does not check that the dialog has a control with this id; the procedure gets whatever id is
// passed.
void DeliverDialogCommand(Dialog* dlg, int id, Notify code) {
    if (auto impl = lookup(dlg)) deliver(impl, DlgMsg::Command, static_cast<uintptr_t>(id), static_cast<intptr_t>(code));
}

}  // namespace qt

Dialog* CreateDialog(const DialogResource& res, Window* owner, DialogProc proc) {
    return qt::OnUi<Dialog*>(nullptr, [=] { return create_on_ui(res, owner, proc); });
}

bool DestroyDialog(Dialog* dlg) {
    return with_dialog(dlg, false, [](const std::shared_ptr<DialogImpl>& impl) {
        // The order matters: the flag first, so that a nested DestroyDialog from the procedure
        // returns false; then the message, while the widget still exists; then the removal.
        impl->destroying = true;
        deliver(impl, DlgMsg::Destroy, 0, 0);
        remove(impl);
        return true;
    });
}

bool UpdateDialog(Dialog* dlg) {
    return with_dialog(dlg, false, [](const std::shared_ptr<DialogImpl>& impl) {
        // The events served meanwhile may close the dialog.
        QPointer<QWidget> w(impl->widget.data());
        // The window system shows the window a little after show(); until
        // it does, a paint would go nowhere and the box would stay empty.
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(1);
        // Tests w first, because serving events can delete the widget between two rounds.
        auto exposed = [&w] { return w && w->windowHandle() != nullptr && w->windowHandle()->isExposed(); };
        while (w && !exposed() && std::chrono::steady_clock::now() < end) {
            QCoreApplication::processEvents(QEventLoop::AllEvents);
            // Keeps the wait from spinning; the loop gives up after about a second.
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        // False covers both a dialog closed during the wait and one the window system has not
        // shown in time.
        if (!exposed()) return false;
        // repaint draws before it returns, where update would only queue a paint event.
        w->repaint();
        return true;
    });
}

bool IsDialog(Dialog* dlg) {
    return qt::OnUi(false, [=] { return lookup(dlg) != nullptr; });
}

bool SetDlgItemText(Dialog* dlg, int id, const std::string& text) {
    return with_control(dlg, id, false,
                        [=](const std::shared_ptr<DialogImpl>& impl, Control& c) { return set_text(impl, c, text); });
}

// bufferSize counts a terminating null as the old call did: a size of 5 turns HELLO into HELL.
std::string GetDlgItemText(Dialog* dlg, int id, size_t bufferSize) {
    return with_control(dlg, id, std::string(), [=](const std::shared_ptr<DialogImpl>&, Control& c) {
        // Tested first, since 0 - 1 would wrap round to the largest size_t and nothing would be
        // cut.
        if (bufferSize == 0) return std::string();
        std::string s = text_of(c).toLatin1().toStdString();
        if (s.size() > bufferSize - 1) s.resize(bufferSize - 1);
        return s;
    });
}

// Moves the text of a line edit into the caller's buffer and empties the field. On failure *length
// is 0, and with a size above 0 out is an empty string.
bool TakeDlgItemSecret(Dialog* dlg, int id, char* out, size_t size, size_t* length) {
    *length = 0;
    if (size == 0) return false;
    out[0] = '\0';
    return with_control(dlg, id, false, [=](const std::shared_ptr<DialogImpl>& impl, Control& c) {
        auto* e = qobject_cast<QLineEdit*>(c.widget);
        if (e == nullptr) return false;
        QByteArray bytes = e->text().toLatin1();
        const size_t n = static_cast<size_t>(bytes.size());
        // Strictly less, to leave room for the terminator: a buffer of 8 takes 7 characters.
        // Longer text is refused whole and not cut, as a shortened secret would be a wrong one.
        const bool fits = n < size;
        if (fits) {
            // The extra byte is the terminating null that QByteArray keeps after its data.
            std::memcpy(out, bytes.constData(), n + 1);
            *length = n;
        }
        // Wipes the Latin-1 copy made above, also when it did not fit.
        WipeSecret(bytes.data(), n);
        ++impl->quiet;
        // The field is emptied in either case, so after a refusal the text has to be entered
        // again.
        e->clear();
        --impl->quiet;
        return fits;
    });
}

// Works on line edits only and, unlike SetDlgItemText, sends the procedure no Changed
// notification.
bool SetDlgItemSecret(Dialog* dlg, int id, const char* text) {
    return with_control(dlg, id, false, [=](const std::shared_ptr<DialogImpl>& impl, Control& c) {
        auto* e = qobject_cast<QLineEdit*>(c.widget);
        if (e == nullptr) return false;
        ++impl->quiet;
        e->setText(QString::fromLatin1(text));
        --impl->quiet;
        return true;
    });
}

bool EnableDlgItem(Dialog* dlg, int id, bool enabled) {
    return with_control(dlg, id, false, [=](const std::shared_ptr<DialogImpl>&, Control& c) {
        c.widget->setEnabled(enabled);
        return true;
    });
}

bool IsDlgItemEnabled(Dialog* dlg, int id) {
    return with_control(dlg, id, false, [=](const std::shared_ptr<DialogImpl>&, Control& c) { return c.widget->isEnabled(); });
}

// Sets this one button: the rest of a radio group is left as it is, and no Clicked is reported,
// because setChecked does neither. A button that cannot be checked gives false.
bool CheckDlgButton(Dialog* dlg, int id, bool checked) {
    return with_control(dlg, id, false, [=](const std::shared_ptr<DialogImpl>&, Control& c) {
        auto* b = qobject_cast<QAbstractButton*>(c.widget);
        if (b == nullptr || !b->isCheckable()) return false;
        b->setChecked(checked);
        return true;
    });
}

// False also stands for a missing control or one that is not a button.
bool IsDlgButtonChecked(Dialog* dlg, int id) {
    return with_control(dlg, id, false, [=](const std::shared_ptr<DialogImpl>&, Control& c) {
        auto* b = qobject_cast<QAbstractButton*>(c.widget);
        return b != nullptr && b->isChecked();
    });
}

namespace {
template <class R, class F>
R with_list(Dialog* dlg, int id, R fail, F&& f) {
    return with_control(dlg, id, fail, [=](const std::shared_ptr<DialogImpl>& impl, Control& c) -> R {
        auto* v = qobject_cast<QTreeWidget*>(c.widget);
        if (v == nullptr) return fail;
        ++impl->quiet;  // the program's own changes are not the user's
        R r = f(v);
        --impl->quiet;
        return r;
    });
}
}  // namespace

int DlgListAddRow(Dialog* dlg, int id, const std::string& row) {
    return with_list(dlg, id, -1, [=](QTreeWidget* v) {
        v->addTopLevelItem(new QTreeWidgetItem(columns_of(row)));
        // The last column is left out because the header stretches it over the remaining width;
        // with three columns, 0 and 1 are fitted.
        for (int c = 0; c + 1 < v->columnCount(); ++c) v->resizeColumnToContents(c);
        return v->topLevelItemCount() - 1;
    });
}

bool DlgListReset(Dialog* dlg, int id) {
    return with_list(dlg, id, false, [](QTreeWidget* v) {
        v->clear();
        return true;
    });
}

int DlgListRowCount(Dialog* dlg, int id) {
    return with_list(dlg, id, -1, [](QTreeWidget* v) { return v->topLevelItemCount(); });
}

std::string DlgListRowText(Dialog* dlg, int id, int row) {
    return with_list(dlg, id, std::string(), [=](QTreeWidget* v) {
        // Null for a row out of range, which reads as an empty string.
        QTreeWidgetItem* item = v->topLevelItem(row);
        if (item == nullptr) return std::string();
        QStringList cols;
        // Goes by the view's column count, so cells the row was not given come back empty: a row
        // added as one cell to a three-column list ends in two tabs.
        for (int c = 0; c < v->columnCount(); ++c) cols << item->text(c);
        return cols.join(QLatin1Char('\t')).toLatin1().toStdString();
    });
}

std::vector<int> DlgListSelectedRows(Dialog* dlg, int id) {
    return with_list(dlg, id, std::vector<int>(), [](QTreeWidget* v) {
        std::vector<int> rows;
        // Rows come out in ascending order, whatever order they were selected in.
        for (int i = 0; i < v->topLevelItemCount(); ++i)
            if (v->topLevelItem(i)->isSelected()) rows.push_back(i);
        return rows;
    });
}

bool DlgListSelectRows(Dialog* dlg, int id, const std::vector<int>& rows) {
    return with_list(dlg, id, false, [=](QTreeWidget* v) {
        // All indexes are checked before anything changes: with three rows, {1, 3} returns false
        // and leaves the selection as it was. An empty list clears it.
        for (int r : rows)
            if (r < 0 || r >= v->topLevelItemCount()) return false;
        v->clearSelection();
        for (int r : rows) v->topLevelItem(r)->setSelected(true);
        // Moves the current row to the first one given. Without NoUpdate, setCurrentItem would
        // replace the selection just made.
        if (!rows.empty()) v->setCurrentItem(v->topLevelItem(rows.front()), 0, QItemSelectionModel::NoUpdate);
        return true;
    });
}

std::string GetDialogCaption(Dialog* dlg) {
    return with_dialog(dlg, std::string(), [](const std::shared_ptr<DialogImpl>& impl) {
        return impl->widget->windowTitle().toLatin1().toStdString();
    });
}

Rect GetDlgItemRect(Dialog* dlg, int id) {
    return with_control(dlg, id, Rect{}, [](const std::shared_ptr<DialogImpl>&, Control& c) {
        QRect r = c.widget->geometry();
        // Right and bottom lie one past the last pixel, while QRect::right() is the last pixel
        // itself: left 10 and width 50 give 60, not 59. The position is relative to the dialog's
        // client area.
        return Rect{r.left(), r.top(), r.left() + r.width(), r.top() + r.height()};
    });
}

Size GetDialogBaseUnits(Dialog* dlg) {
    return with_dialog(dlg, Size{}, [](const std::shared_ptr<DialogImpl>& impl) {
        return Size{impl->base.width(), impl->base.height()};
    });
}

Size GetDialogClientSize(Dialog* dlg) {
    return with_dialog(dlg, Size{}, [](const std::shared_ptr<DialogImpl>& impl) {
        return Size{impl->widget->width(), impl->widget->height()};
    });
}

bool GrabDialogToPng(Dialog* dlg, const std::string& path) {
    return with_dialog(dlg, false, [=](const std::shared_ptr<DialogImpl>& impl) {
        return impl->widget->grab().save(QString::fromStdString(path), "PNG");
    });
}

}  // namespace plat
