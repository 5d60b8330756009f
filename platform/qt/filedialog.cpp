// SPDX-License-Identifier: GPL-3.0-or-later
// Open and save dialogs over QFileDialog, or the handler that replaces them.
#include "plat/filedialog.h"

#include <QFileDialog>
#include <QStringList>

#include <mutex>

#include "window_access.h"
#include "window_impl.h"

namespace plat {
namespace {

std::mutex g_mutex;
FileDialogHandler g_handler;

// "Benchmark Files (*.BMF)" with "*.BMF" becomes "Benchmark Files (*.BMF *.bmf)":
// names match without regard to case, as they did where the patterns come
// from, and "*.*" means every file, also one without a dot.
QString qt_filter(const std::string& description, const std::string& patterns) {
    QString desc = QString::fromLatin1(description.c_str());
    int open = desc.lastIndexOf(QLatin1Char('('));
    if (open > 0 && desc.endsWith(QLatin1Char(')'))) desc = desc.left(open).trimmed();
    QStringList out;
    for (const QString& p : QString::fromLatin1(patterns.c_str()).split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        QString pat = p.trimmed();
        if (pat == QStringLiteral("*.*")) pat = QStringLiteral("*");
        if (!out.contains(pat)) out << pat;
        if (!out.contains(pat.toLower())) out << pat.toLower();
    }
    return desc + QStringLiteral(" (") + out.join(QLatin1Char(' ')) + QLatin1Char(')');
}

bool run_dialog(const FileDialogRequest& r, std::string* path) {
    FileDialogHandler handler;
    {
        std::lock_guard<std::mutex> lock(g_mutex);
        handler = g_handler;
    }
    std::string chosen;
    bool ok = false;
    if (handler) {
        ok = handler(r, &chosen);
    } else {
        // The path comes back as the result: the request must not write into this frame.
        chosen = qt::OnUi(std::string(), [=] {
            QFileDialog d(qt::TopLevelWidget(r.owner), QString::fromLatin1(r.title.c_str()));
            d.setOption(QFileDialog::DontUseNativeDialog);
            // The program asks its own overwrite question.
            d.setOption(QFileDialog::DontConfirmOverwrite);
            if (r.flags & kFileHideReadOnly) d.setOption(QFileDialog::ReadOnly, false);
            d.setAcceptMode(r.save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
            d.setFileMode(r.save || !(r.flags & kFileMustExist) ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
            QStringList filters;
            for (const auto& f : r.filters) filters << qt_filter(f.first, f.second);
            d.setNameFilters(filters);
            if (r.filterIndex >= 1 && r.filterIndex <= filters.size()) d.selectNameFilter(filters[r.filterIndex - 1]);
            if (!r.defaultExtension.empty() && r.defaultExtension != "*")
                d.setDefaultSuffix(QString::fromLatin1(r.defaultExtension.c_str()));
            if (!r.initialPath.empty()) d.selectFile(QString::fromLocal8Bit(r.initialPath.c_str()));
            if (d.exec() != QDialog::Accepted || d.selectedFiles().isEmpty()) return std::string();
            return d.selectedFiles().front().toLocal8Bit().toStdString();
        });
        ok = !chosen.empty();
    }
    // A path that does not fit the caller's buffer is refused, as too small a buffer was.
    if (!ok || chosen.empty() || chosen.size() + 1 > r.bufferSize) return false;
    *path = chosen;
    return true;
}

}  // namespace

bool GetOpenFileName(const FileDialogRequest& r, std::string* path) {
    FileDialogRequest q = r;
    q.save = false;
    return run_dialog(q, path);
}

bool GetSaveFileName(const FileDialogRequest& r, std::string* path) {
    FileDialogRequest q = r;
    q.save = true;
    return run_dialog(q, path);
}

void SetFileDialogHandler(FileDialogHandler h) {
    std::lock_guard<std::mutex> lock(g_mutex);
    g_handler = std::move(h);
}

}  // namespace plat
