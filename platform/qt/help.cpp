// SPDX-License-Identifier: GPL-3.0-or-later
// The help window: a QTextBrowser over the page files of a registered help
// file, with Contents, Back and Forward, one per program and reused.
#include "plat/help.h"

#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QKeyEvent>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextBrowser>
#include <QTextDocument>
#include <QUrl>
#include <QVBoxLayout>
#include <QWidget>

#include <algorithm>
#include <cctype>
#include <map>
#include <mutex>

#include "help_access.h"
#include "window_access.h"
#include "window_impl.h"

namespace plat {
namespace {

// Both registration and lookup take this lock, so they may come from different threads. The open
// window is not covered by it; that one belongs to the user-interface thread.
std::mutex g_filesMutex;
std::map<std::string, HelpFile> g_files;  // by upper-case name

// Turns a help file name into its map key, so "guide.hlp" and "GUIDE.HLP" find the same entry. The
// lambda takes unsigned char because toupper is undefined for negative values, which a plain char
// above 0x7F can have.
std::string upper(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return s;
}

// Copies the entry while the lock is held, so the caller can go on using it after another
// registration replaces it. *out stays untouched when the name is unknown.
bool find_file(const std::string& name, HelpFile* out) {
    std::lock_guard<std::mutex> lock(g_filesMutex);
    auto it = g_files.find(upper(name));
    if (it == g_files.end()) return false;
    *out = it->second;
    return true;
}

class HelpBrowser : public QTextBrowser {
public:
    HelpBrowser(QWidget* parent, const HelpFile* file) : QTextBrowser(parent), file_(file) {
        // The pages tell the user that links are underlined: so they are.
        connect(this, &QTextBrowser::sourceChanged, this, [this] { underline_links(); });
    }

    // QTextBrowser calls this for whatever a page needs. Local HTML and Markdown pages are read
    // here, so that their placeholders can be filled in; images and the rest go to the base class.
    // A page that can't be opened gives a notice in the format asked for, so the reader sees a
    // heading instead of an empty window.
    QVariant loadResource(int type, const QUrl& url) override {
        const bool page = type == QTextDocument::HtmlResource || type == QTextDocument::MarkdownResource;
        if (!page || !url.isLocalFile()) return QTextBrowser::loadResource(type, url);
        QFile f(url.toLocalFile());
        if (!f.open(QIODevice::ReadOnly)) {
            QString notice = QStringLiteral("Topic not found: the help page %1 is missing.").arg(url.fileName());
            return type == QTextDocument::MarkdownResource ? QVariant(QStringLiteral("# ") + notice)
                                                           : QVariant(QStringLiteral("<h1>") + notice.toHtmlEscaped() + QStringLiteral("</h1>"));
        }
        QString text = QString::fromUtf8(f.readAll());
        // The words are replaced in the page source before Qt parses it, so a value is read as
        // markup. They are taken in the container's order, and a later word is also replaced
        // inside a value put in earlier.
        for (const auto& [word, value] : file_->substitutions)
            text.replace(QString::fromStdString(word), QString::fromLocal8Bit(value.c_str()));
        return text;
    }

private:
    // Has to run again for each source, because loading a page rebuilds the document and its
    // character formats.
    void underline_links() {
        QTextCursor cursor(document());
        for (QTextBlock b = document()->begin(); b.isValid(); b = b.next()) {
            for (auto it = b.begin(); !it.atEnd(); ++it) {
                const QTextFragment f = it.fragment();
                if (!f.isValid() || !f.charFormat().isAnchor() || f.charFormat().fontUnderline()) continue;
                cursor.setPosition(f.position());
                cursor.setPosition(f.position() + f.length(), QTextCursor::KeepAnchor);
                // This format holds nothing but the underline, so merging it leaves the link's
                // target and colour as they were.
                QTextCharFormat underline;
                underline.setFontUnderline(true);
                cursor.mergeCharFormat(underline);
            }
        }
        // The merges above count as edits; clearing the flag keeps the page from passing for one
        // the user changed.
        document()->setModified(false);
    }

    // Points at the HelpWindow's own file member, not at a copy, so the next page load uses
    // whatever show_page last assigned there.
    const HelpFile* file_;
};

// Declared ahead because the Escape handler calls it, while its body needs g_window and so the
// complete class.
void close_window();

class HelpWindow : public QWidget {
public:
    // With Qt::Window the help is a top-level window of its own although it has a parent; Qt still
    // deletes it together with the owner.
    explicit HelpWindow(QWidget* owner) : QWidget(owner, Qt::Window) {
        auto* layout = new QVBoxLayout(this);
        auto* buttons = new QHBoxLayout;
        auto* contents = new QPushButton(QStringLiteral("&Contents"), this);
        auto* back = new QPushButton(QStringLiteral("&Back"), this);
        auto* forward = new QPushButton(QStringLiteral("&Forward"), this);
        buttons->addWidget(contents);
        buttons->addWidget(back);
        buttons->addWidget(forward);
        buttons->addStretch(1);
        layout->addLayout(buttons);
        browser = new HelpBrowser(this, &file);

        layout->addWidget(browser, 1);
        // indexPage is read at the click, so the button follows a later change of file.
        connect(contents, &QPushButton::clicked, this, [this] { go(file.indexPage); });
        connect(back, &QPushButton::clicked, browser, &QTextBrowser::backward);
        connect(forward, &QPushButton::clicked, browser, &QTextBrowser::forward);
        connect(browser, &QTextBrowser::backwardAvailable, back, &QWidget::setEnabled);
        connect(browser, &QTextBrowser::forwardAvailable, forward, &QWidget::setEnabled);
        // The two signals above come when the history changes, so the initial state has to be set
        // by hand.
        back->setEnabled(false);
        forward->setEnabled(false);
        resize(680, 560);
    }

    // Splits "print.html#margins" at the first '#' into the path "print.html" and the fragment
    // "margins". Passing it whole to fromLocalFile would make the '#' part of the file name.
    void go(const std::string& page) {
        QString p = QString::fromStdString(page);
        QString fragment;
        int hash = p.indexOf(QLatin1Char('#'));
        if (hash >= 0) {
            fragment = p.mid(hash + 1);
            p = p.left(hash);
        }
        QUrl url = QUrl::fromLocalFile(QString::fromStdString(file.directory) + QLatin1Char('/') + p);
        if (!fragment.isEmpty()) url.setFragment(fragment);
        browser->setSource(url);
    }

    HelpBrowser* browser = nullptr;
    HelpFile file;

protected:
    // Escape closes the help, as it closes a dialog (the page passes it on).
    void keyPressEvent(QKeyEvent* e) override {
        if (e->key() == Qt::Key_Escape && e->modifiers() == Qt::NoModifier) {
            close_window();
            return;
        }
        QWidget::keyPressEvent(e);
    }
};

// A QPointer because the owner's deletion takes the help window with it; the pointer then turns
// null by itself and the next show_page builds a new window.
QPointer<HelpWindow> g_window;  // user-interface thread only

// Escape reaches this from inside the window's own key handler, so the window is hidden at once
// but deleted later, from the event loop. Clearing g_window right away lets the next request start
// afresh.
void close_window() {
    if (!g_window) return;
    g_window->hide();
    g_window->deleteLater();
    g_window = nullptr;
}

// Beside the owner's right edge where the screen has room for it, else over
// the owner's right half (where the known results are, not the results
// text); as high as the owner. KeepOnScreen then keeps it within the screen.
void place_beside(QWidget* help, QWidget* owner) {
    const QRect frame = owner->frameGeometry();
    const QRect area = qt::AvailableArea();
    const int width = std::clamp(frame.width() / 2, 480, 760);
    const int height = std::max(frame.height(), 400);
    help->resize(width, height);
    // QRect::right() is the last pixel inside, hence the + 1. An owner 1000 wide at x 100 gives a
    // help width of 500 and a start at 1100; that ends at 1600 and fits a screen 1920 wide. On one
    // 1366 wide it doesn't, and x becomes 100 + 500 = 600.
    const int x = frame.right() + 1 + width <= area.right() + 1 ? frame.right() + 1 : frame.left() + frame.width() / 2;
    help->move(x, frame.top());
}

void show_page(Window* owner, const HelpFile& f, const std::string& page) {
    // Another help file gets a new window, so Back can't lead into the pages of the previous one.
    if (g_window && upper(g_window->file.name) != upper(f.name)) close_window();
    // The owner matters just when the window is created; a window that is reused keeps its parent
    // and its place.
    if (!g_window) {
        QWidget* top = qt::TopLevelWidget(owner);
        g_window = new HelpWindow(top);
        if (top) place_beside(g_window, top);
        qt::KeepOnScreen(g_window);
    }
    // Must come before go(), which takes the directory from here, as the page load takes its
    // substitutions.
    g_window->file = f;
    g_window->setWindowTitle(QString::fromLatin1(f.title.c_str()));
    g_window->go(page);
    g_window->show();
    g_window->raise();
}

}  // namespace

QWidget* qt::HelpWindowWidget() { return g_window ? g_window->browser : nullptr; }

// A second registration under the same name, in whatever case, replaces the first. A help window
// already open keeps its own copy until the next show_page.
bool RegisterHelpFile(const HelpFile& file) {
    if (file.name.empty() || file.indexPage.empty()) return false;
    std::lock_guard<std::mutex> lock(g_filesMutex);
    g_files[upper(file.name)] = file;
    return true;
}

// The name is looked up on the calling thread and the copy travels into the lambda. Quit needs a
// registered name too, but closes the help window whichever file it shows.
bool ShowHelp(Window* owner, const std::string& name, HelpCommand command, uint32_t data) {
    HelpFile f;
    if (!find_file(name, &f)) return false;
    return qt::OnUi(false, [=] {
        switch (command) {
            case HelpCommand::Quit: close_window(); return true;
            case HelpCommand::Index: show_page(owner, f, f.indexPage); return true;
            case HelpCommand::HelpOnHelp:
                show_page(owner, f, f.helpOnHelpPage.empty() ? f.indexPage : f.helpOnHelpPage);
                return true;
            case HelpCommand::Context:
                for (size_t i = 0; i < f.contextCount; ++i) {
                    if (f.contexts[i].id == data) {
                        show_page(owner, f, f.contexts[i].page);
                        return true;
                    }
                }
                // An unknown context id still brings up the index; the false result tells the
                // caller that the topic wasn't found.
                show_page(owner, f, f.indexPage);
                return false;
        }
        return false;
    });
}

// Gives the file name without its directory, plus the fragment, as in "print.html#margins"; empty
// while the window is closed or hidden.
std::string HelpWindowPage() {
    return qt::OnUi(std::string(), [] {
        if (!g_window || !g_window->isVisible()) return std::string();
        QUrl url = g_window->browser->source();
        QString page = url.fileName();
        if (url.hasFragment()) page += QLatin1Char('#') + url.fragment();
        return page.toStdString();
    });
}

std::string HelpWindowTitle() {
    return qt::OnUi(std::string(), [] {
        return g_window ? g_window->windowTitle().toLatin1().toStdString() : std::string();
    });
}

std::string HelpWindowText() {
    return qt::OnUi(std::string(), [] {
        return g_window ? g_window->browser->toPlainText().toStdString() : std::string();
    });
}

// Resolves the link as a click would: "print.html" is taken relative to the current page's
// directory, and "#top" stays on the page. True means that a window was open, not that the page
// exists.
bool FollowHelpLink(const std::string& href) {
    return qt::OnUi(false, [=] {
        if (!g_window) return false;
        QUrl target = g_window->browser->source().resolved(QUrl(QString::fromStdString(href)));
        g_window->browser->setSource(target);
        return true;
    });
}

Rect HelpWindowFrameOnScreen() {
    // winId() is an X window number just on the xcb platform; elsewhere, or with no visible help,
    // 0 is passed on.
    const uint64_t xwindow = qt::OnUi(uint64_t{0}, [] {
        return g_window && g_window->isVisible() && QGuiApplication::platformName() == QLatin1String("xcb")
                   ? static_cast<uint64_t>(g_window->winId())
                   : uint64_t{0};
    });
    return qt::NativeFrameRect(xwindow);
}

bool GrabHelpWindowToPng(const std::string& path) {
    return qt::OnUi(false, [=] {
        return g_window && g_window->grab().save(QString::fromStdString(path), "PNG");
    });
}

}  // namespace plat
