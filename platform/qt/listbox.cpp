// SPDX-License-Identifier: GPL-3.0-or-later
// The list box: a layer window of class "LISTBOX" whose client surface is
// covered by a QListWidget. The window gives it its frame, caption, place
// and life; the list widget gives rows, selection and scroll bars.
#include "plat/listbox.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QFontMetrics>
#include <QListWidget>
#include <QPainter>
#include <QPointer>
#include <QStyledItemDelegate>
#include <QTextOption>

#include <map>

#include "listbox_access.h"
#include "window_impl.h"
#include "window_widgets.h"

namespace plat {
namespace {

// Tab stops every 32 dialog units: eight average characters of the font.
int tab_distance(const QFont& font) {
    // Averages the 52 letters with rounding. If they measure 364 pixels together, 364 / 26 = 14,
    // (14 + 1) / 2 = 7, and the stops lie 8 * 7 = 56 pixels apart.
    QFontMetrics fm(font);
    int avg = (fm.horizontalAdvance(QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz")) / 26 + 1) / 2;
    return 8 * avg;
}

// Draws the row text itself, so that tabs can run to stops of a chosen distance; the style still
// draws everything else in the row.
class RowDelegate : public QStyledItemDelegate {
public:
    RowDelegate(bool tabs, QObject* parent) : QStyledItemDelegate(parent), tabs_(tabs) {}

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        QStyleOptionViewItem opt = option;
        initStyleOption(&opt, index);
        const QString text = opt.text;
        // With the text emptied the style paints just the background and the selection. Left in
        // place, it would be drawn a second time under ours.
        opt.text.clear();
        const QWidget* w = opt.widget;
        QStyle* style = w ? w->style() : QApplication::style();
        style->drawControl(QStyle::CE_ItemViewItem, &opt, painter, w);
        QTextOption to;
        to.setWrapMode(QTextOption::NoWrap);
        to.setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        if (tabs_) to.setTabStopDistance(tab_distance(opt.font));
        const bool selected = (opt.state & QStyle::State_Selected) != 0;
        painter->save();
        painter->setFont(opt.font);
        painter->setPen(opt.palette.color(selected ? QPalette::HighlightedText : QPalette::Text));
        painter->drawText(QRectF(opt.rect.adjusted(2, 0, 0, 0)), text, to);
        painter->restore();
    }

    // Must measure with the same tab distance that paint uses, or the horizontal scroll range
    // would not match the drawn text. The 4 extra pixels cover the indent of 2 on the left and
    // leave as much on the right.
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        QFontMetrics fm(option.font);
        const QString text = index.data(Qt::DisplayRole).toString();
        int width = tabs_ ? fm.size(Qt::TextSingleLine | Qt::TextExpandTabs, text, tab_distance(option.font)).width()
                          : fm.horizontalAdvance(text);
        return QSize(width + 4, fm.height());
    }

private:
    bool tabs_;
};

struct ListState {
    // Turns null by itself when Qt deletes the widget along with the surface that is its parent.
    QPointer<QListWidget> widget;
    uint32_t style = 0;
    bool quiet = false;  // a change made through the calls: no notification
};

std::map<Window*, ListState> g_lists;  // user-interface thread only

// Gives null for a window that is no list box, for one whose widget is gone and for one the layer
// no longer knows. The pointer may be dropped by the map when the window is destroyed, so fetch it
// again after anything that can run other code.
ListState* state_of(Window* w) {
    auto it = g_lists.find(w);
    if (it == g_lists.end() || !it->second.widget || !qt::Lookup(w)) return nullptr;
    return &it->second;
}

// A Size that arrives before create_on_ui has made the entry finds no state and is ignored, which
// is why the geometry is also set there once by hand.
long ListBoxProc(Window* w, Msg msg, uintptr_t wParam, intptr_t lParam) {
    switch (msg) {
        case Msg::Size:
            if (ListState* s = state_of(w)) s->widget->setGeometry(0, 0, static_cast<int>(wParam), static_cast<int>(lParam));
            return 0;
        case Msg::Destroy:
            g_lists.erase(w);
            return 0;
        default:
            return DefWindowProc(w, msg, wParam, lParam);
    }
}

// Sends the notification code in the high 16 bits of wParam and the list box itself in lParam. The
// low 16 bits stay zero, so a parent tells its lists apart by lParam.
void notify_parent(Window* w) {
    ListState* s = state_of(w);
    if (s == nullptr || s->quiet || (s->style & kListNotify) == 0) return;
    if (Window* parent = GetParent(w))
        SendMessage(parent, Msg::Command, static_cast<uintptr_t>(kListSelChange) << 16, reinterpret_cast<intptr_t>(w));
}

Window* create_on_ui(const CreateParams& p, uint32_t listStyle) {
    // The class is registered when the first list box is made; later ones find it there.
    if (!IsClassRegistered("LISTBOX")) {
        WindowClass wc;
        wc.name = "LISTBOX";
        wc.proc = ListBoxProc;
        wc.background = Background::Window;
        RegisterWindowClass(wc);
    }
    // The scroll bar bits are removed from this copy alone; p keeps them, and the policies below
    // are chosen from p.
    CreateParams q = p;
    q.className = "LISTBOX";
    // The list widget brings its own scroll bars.
    q.style &= ~(kStyleVScroll | kStyleHScroll);
    Window* w = CreateWindow(q);
    auto impl = qt::Lookup(w);
    if (!impl || !impl->surface) return nullptr;
    auto* list = new QListWidget(impl->surface);
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    list->setFrameShape(QFrame::NoFrame);
    // setItemDelegate doesn't take ownership, so the list is given as the delegate's parent and
    // deletes it.
    list->setItemDelegate(new RowDelegate((listStyle & kListUseTabStops) != 0, list));
    list->setVerticalScrollBarPolicy((p.style & kStyleVScroll) ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
    list->setHorizontalScrollBarPolicy((p.style & kStyleHScroll) ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
    list->setGeometry(0, 0, impl->surface->width(), impl->surface->height());
    list->show();
    ListState& s = g_lists[w];
    s.widget = list;
    s.style = listStyle;
    // The list is also the context object, so the connection ends with it. The lambda holds the
    // window pointer and lets notify_parent look up whether it is still alive.
    QObject::connect(list, &QListWidget::itemSelectionChanged, list, [w] { notify_parent(w); });
    return w;
}

// Runs f on the list widget in the user-interface thread, with notifications off, so a program
// that changes the selection itself gets no kListSelChange for it. A window that isn't a live list
// box yields the fail value.
template <class R, class F>
R with_list(Window* w, R fail, F&& f) {
    return qt::OnUi(fail, [=]() -> R {
        ListState* s = state_of(w);
        if (s == nullptr) return fail;
        s->quiet = true;
        R r = f(*s->widget);
        // Looked up again rather than using s, which would dangle if the entry was erased while f
        // ran.
        if (ListState* again = state_of(w)) again->quiet = false;
        return r;
    });
}

}  // namespace

Window* CreateListBox(const CreateParams& p, uint32_t listStyle) {
    return qt::OnUi<Window*>(nullptr, [=] { return create_on_ui(p, listStyle); });
}

// Returns the new row's index, 0 for the first one. The length is passed along, so a zero byte
// doesn't cut the text short.
int ListBoxAddString(Window* list, const std::string& text) {
    return with_list(list, -1, [=](QListWidget& l) {
        l.addItem(QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size())));
        return l.count() - 1;
    });
}

bool ListBoxResetContent(Window* list) {
    return with_list(list, false, [](QListWidget& l) {
        l.clear();
        return true;
    });
}

int ListBoxGetCount(Window* list) {
    return with_list(list, -1, [](QListWidget& l) { return l.count(); });
}

int ListBoxGetCurSel(Window* list) {
    return with_list(list, -1, [](QListWidget& l) {
        // Asks for the selection and not the current row, because clearSelection leaves the
        // current row where it was.
        const QList<QListWidgetItem*> sel = l.selectedItems();
        return sel.isEmpty() ? -1 : l.row(sel.front());
    });
}

bool ListBoxSetCurSel(Window* list, int index) {
    return with_list(list, false, [=](QListWidget& l) {
        // -1 removes the selection and counts as success. Any other index outside the rows is
        // refused with nothing changed: with three rows, 0 to 2 are accepted.
        if (index == -1) {
            l.clearSelection();
            return true;
        }
        if (index < 0 || index >= l.count()) return false;
        l.setCurrentRow(index, QItemSelectionModel::ClearAndSelect);
        l.scrollToItem(l.item(index));
        return true;
    });
}

// An empty result can mean an empty row as well as a bad index or a dead list box.
std::string ListBoxGetText(Window* list, int index) {
    return with_list(list, std::string(), [=](QListWidget& l) {
        QListWidgetItem* item = index >= 0 ? l.item(index) : nullptr;
        return item ? item->text().toLatin1().toStdString() : std::string();
    });
}

namespace qt {

// Makes no switch to the user-interface thread, unlike the calls above; the caller must already be
// on it.
QListWidget* ListWidgetOf(Window* list) {
    ListState* s = state_of(list);
    return s != nullptr ? s->widget.data() : nullptr;
}

}  // namespace qt

}  // namespace plat
