// The help window: a QTextBrowser over the pages of a registered help file,
// with Contents, Back and Forward, one per program and reused.
#include "plat/help.h"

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

std::mutex g_filesMutex;
std::map<std::string, HelpFile> g_files;  // by upper-case name

std::string upper(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return s;
}

bool find_file(const std::string& name, HelpFile* out) {
    std::lock_guard<std::mutex> lock(g_filesMutex);
    auto it = g_files.find(upper(name));
    if (it == g_files.end()) return false;
    *out = it->second;
    return true;
}

class HelpBrowser : public QTextBrowser {
public:
    explicit HelpBrowser(QWidget* parent) : QTextBrowser(parent) { setOpenLinks(true); }
    void setFile(const HelpFile& f) { file_ = f; }
    const HelpFile& file() const { return file_; }

    QVariant loadResource(int type, const QUrl& url) override {
        if (type == QTextDocument::HtmlResource) {
            const std::string page = url.path().toStdString();
            for (size_t i = 0; i < file_.pageCount; ++i) {
                if (page == file_.pages[i].name) return QString::fromLatin1(file_.pages[i].html);
            }
            return QStringLiteral("<h1>Topic not found</h1><p>This help file has no page \"%1\".</p>")
                .arg(url.path().toHtmlEscaped());
        }
        return QTextBrowser::loadResource(type, url);
    }

private:
    HelpFile file_{};
};

class HelpWindow : public QWidget {
public:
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
        connect(contents, &QPushButton::clicked, this, [this] { browser->setSource(QUrl(QString::fromLatin1(browser->file().indexPage))); });
        connect(back, &QPushButton::clicked, browser, &QTextBrowser::backward);
        connect(forward, &QPushButton::clicked, browser, &QTextBrowser::forward);
        connect(browser, &QTextBrowser::backwardAvailable, back, &QWidget::setEnabled);
        connect(browser, &QTextBrowser::forwardAvailable, forward, &QWidget::setEnabled);
        back->setEnabled(false);
        forward->setEnabled(false);
        resize(640, 520);
    }
    HelpBrowser* browser = nullptr;
};

QPointer<HelpWindow> g_window;  // user-interface thread only

void show_page(Window* owner, const HelpFile& f, const char* page) {
    if (g_window && upper(g_window->browser->file().name) != upper(f.name)) {
        g_window->deleteLater();
        g_window = nullptr;
    }
    if (!g_window) g_window = new HelpWindow(qt::TopLevelWidget(owner));
    g_window->browser->setFile(f);
    g_window->setWindowTitle(QString::fromLatin1(f.title));
    g_window->browser->setSource(QUrl(QString::fromLatin1(page)));
    g_window->show();
    g_window->raise();
}

}  // namespace

bool RegisterHelpFile(const HelpFile& file) {
    if (file.name == nullptr || file.indexPage == nullptr) return false;
    std::lock_guard<std::mutex> lock(g_filesMutex);
    g_files[upper(file.name)] = file;
    return true;
}

bool ShowHelp(Window* owner, const std::string& name, HelpCommand command, uint32_t data) {
    HelpFile f{};
    if (!find_file(name, &f)) return false;
    return qt::OnUi(false, [&] {
        switch (command) {
            case HelpCommand::Quit:
                if (g_window) {
                    g_window->hide();
                    g_window->deleteLater();
                    g_window = nullptr;
                }
                return true;
            case HelpCommand::Index: show_page(owner, f, f.indexPage); return true;
            case HelpCommand::HelpOnHelp:
                show_page(owner, f, f.helpOnHelpPage != nullptr ? f.helpOnHelpPage : f.indexPage);
                return true;
            case HelpCommand::Context:
                for (size_t i = 0; i < f.contextCount; ++i) {
                    if (f.contexts[i].id == data) {
                        show_page(owner, f, f.contexts[i].page);
                        return true;
                    }
                }
                show_page(owner, f, f.indexPage);
                return false;
        }
        return false;
    });
}

std::string HelpWindowPage() {
    return qt::OnUi(std::string(), [] {
        if (!g_window || !g_window->isVisible()) return std::string();
        return g_window->browser->source().toString().toStdString();
    });
}

std::string HelpWindowTitle() {
    return qt::OnUi(std::string(), [] {
        return g_window ? g_window->windowTitle().toLatin1().toStdString() : std::string();
    });
}

bool FollowHelpLink(const std::string& href) {
    return qt::OnUi(false, [&] {
        if (!g_window) return false;
        QUrl target = g_window->browser->source().resolved(QUrl(QString::fromLatin1(href.c_str())));
        g_window->browser->setSource(target);
        return true;
    });
}

bool GrabHelpWindowToPng(const std::string& path) {
    return qt::OnUi(false, [&] {
        return g_window && g_window->grab().save(QString::fromStdString(path), "PNG");
    });
}

}  // namespace plat
