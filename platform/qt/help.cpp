// The help window: a QTextBrowser over the page files of a registered help
// file, with Contents, Back and Forward, one per program and reused.
#include "plat/help.h"

#include <QFileInfo>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QPointer>
#include <QPushButton>
#include <QTextBrowser>
#include <QTextDocument>
#include <QUrl>
#include <QVBoxLayout>
#include <QWidget>

#include <algorithm>
#include <cctype>
#include <map>
#include <mutex>

#include "window_access.h"
#include "window_impl.h"

namespace plat {
namespace {

// Keeps a table of registered help files and shows their pages in one browser window that is
// reused. A request copies the file's record out of the table under the mutex, on the calling
// thread, and then moves to the user-interface thread, where the window is created, replaced when
// another file is asked for, or sent to a new page. The functions that report on the window,
// follow a link or grab a picture work on that same window through qt::OnUi.
std::mutex g_filesMutex;
std::map<std::string, HelpFile> g_files;  // by upper-case name

std::string upper(std::string s) {
    // Going through unsigned char matters: std::toupper is undefined for negative values, which a
    // plain char above 127 can be.
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return s;
}

// Hands back a copy, so the caller can go on using the record without the lock while another
// thread registers files.
bool find_file(const std::string& name, HelpFile* out) {
    std::lock_guard<std::mutex> lock(g_filesMutex);
    auto it = g_files.find(upper(name));
    if (it == g_files.end()) return false;
    *out = it->second;
    return true;
}

class HelpBrowser : public QTextBrowser {
public:
    explicit HelpBrowser(QWidget* parent) : QTextBrowser(parent) {}

    // Replaces a missing local page with a short notice in the format the browser asked for, so a
    // broken link shows text instead of a blank page. Images, style sheets and pages that exist
    // take the normal path.
    QVariant loadResource(int type, const QUrl& url) override {
        if (url.isLocalFile() && !QFileInfo::exists(url.toLocalFile()) &&
            (type == QTextDocument::HtmlResource || type == QTextDocument::MarkdownResource)) {
            QString notice = QStringLiteral("Topic not found: the help page %1 is missing.").arg(url.fileName());
            return type == QTextDocument::MarkdownResource ? QVariant(QStringLiteral("# ") + notice)
                                                           : QVariant(QStringLiteral("<h1>") + notice.toHtmlEscaped() + QStringLiteral("</h1>"));
        }
        return QTextBrowser::loadResource(type, url);
    }
};

class HelpWindow : public QWidget {
public:
    // Qt::Window makes this a separate top-level window although it has a parent. The parent still
    // owns it, so destroying the owner's top-level widget destroys the help window too.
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
        browser = new HelpBrowser(this);
        layout->addWidget(browser, 1);
        // The lambda reads file at the time of the click, so Contents follows whatever record
        // show_page stored last, not the empty one present during construction.
        connect(contents, &QPushButton::clicked, this, [this] { go(file.indexPage); });
        connect(back, &QPushButton::clicked, browser, &QTextBrowser::backward);
        connect(forward, &QPushButton::clicked, browser, &QTextBrowser::forward);
        connect(browser, &QTextBrowser::backwardAvailable, back, &QWidget::setEnabled);
        connect(browser, &QTextBrowser::forwardAvailable, forward, &QWidget::setEnabled);
        // The availability signals report later changes, so the starting state, with no history
        // yet, has to be set by hand.
        back->setEnabled(false);
        forward->setEnabled(false);
        resize(680, 560);
    }

    // Splits the fragment off before building the URL, because fromLocalFile would take '#' as
    // part of the file name. For "intro.html#setup" the path ends in intro.html and the fragment
    // is setup; without '#', hash is -1 and the page is used whole.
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
};

// A QPointer, so it turns null by itself when Qt deletes the window along with its parent.
QPointer<HelpWindow> g_window;  // user-interface thread only

void close_window() {
    if (!g_window) return;
    g_window->hide();
    // Deletion waits for the event loop, so a handler still running inside the window can finish.
    // Clearing g_window at once lets show_page build a successor straight away.
    g_window->deleteLater();
    g_window = nullptr;
}

void show_page(Window* owner, const HelpFile& f, const std::string& page) {
    if (g_window && upper(g_window->file.name) != upper(f.name)) close_window();
    if (!g_window) {
        QWidget* top = qt::TopLevelWidget(owner);
        g_window = new HelpWindow(top);
        // Over the owner's middle, but wholly on the screen.
        if (top) g_window->move(top->frameGeometry().center() - QPoint(g_window->width() / 2, g_window->height() / 2));
        qt::KeepOnScreen(g_window);
    }
    // The record must be stored before go(), which builds the path from file.directory.
    g_window->file = f;
    g_window->setWindowTitle(QString::fromLatin1(f.title.c_str()));
    g_window->go(page);
    g_window->show();
    g_window->raise();
}

}  // namespace

bool RegisterHelpFile(const HelpFile& file) {
    if (file.name.empty() || file.indexPage.empty()) return false;
    std::lock_guard<std::mutex> lock(g_filesMutex);
    // Registering a name again, in any letter case, replaces the old record. An open window keeps
    // its own copy until the next show_page.
    g_files[upper(file.name)] = file;
    return true;
}

// The name is looked up before the command is examined, so even Quit returns false for an
// unregistered name. With a registered one, Quit closes the window whichever file it shows.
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
                // An unknown context number still opens the index page; the false tells the caller
                // that no topic matched.
                show_page(owner, f, f.indexPage);
                return false;
        }
        return false;
    });
}

std::string HelpWindowPage() {
    return qt::OnUi(std::string(), [] {
        if (!g_window || !g_window->isVisible()) return std::string();
        QUrl url = g_window->browser->source();
        // Only the file name and fragment are reported, without the directory, which matches the
        // form of page that go() takes for a file directly in the help directory.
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

bool FollowHelpLink(const std::string& href) {
    return qt::OnUi(false, [=] {
        if (!g_window) return false;
        // Resolves like a click in the page: from a.html, "b.html#x" leads to b.html in the same
        // directory, and "#x" stays in a.html.
        QUrl target = g_window->browser->source().resolved(QUrl(QString::fromStdString(href)));
        g_window->browser->setSource(target);
        return true;
    });
}

Rect HelpWindowFrameOnScreen() {
    const uint64_t xwindow = qt::OnUi(uint64_t{0}, [] {
        // winId() is an X window id only on the xcb platform, so elsewhere, or with the window
        // hidden, 0 is passed on instead.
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
