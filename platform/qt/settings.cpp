// SPDX-License-Identifier: GPL-3.0-or-later
// Settings keys over QSettings in INI form. QSettings itself is lenient: it
// reports a file it could not parse only after the first access, and it
// writes all changes at once; so each open checks the file first and each
// write is synced and checked on its own.
#include "plat/settings.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>

#include "plat/error.h"
#include "test_seams.h"

namespace plat {

struct SettingsKey {
    std::unique_ptr<QSettings> settings;
    bool writable = false;
};

namespace {

bool write_should_fail(const std::string& name) {
    bool (*fails)(const std::string&) = seams::settingsWriteFails.load(std::memory_order_acquire);
    return fails != nullptr && fails(name);
}

QString config_dir() {
    const char* xdg = std::getenv("XDG_CONFIG_HOME");
    if (xdg != nullptr && xdg[0] == '/') return QString::fromLocal8Bit(xdg);
    const char* home = std::getenv("HOME");
    return QString::fromLocal8Bit(home != nullptr ? home : "") + QStringLiteral("/.config");
}

QString key_path(const std::string& organization, const std::string& application) {
    return config_dir() + QLatin1Char('/') + QString::fromLocal8Bit(organization.c_str()) + QLatin1Char('/') +
           QString::fromLocal8Bit(application.c_str()) + QStringLiteral(".conf");
}

// The four values take well under a kilobyte: a file far larger is damage
// (or something else put there), and reading it whole on every New Test
// would cost seconds and memory to match.
constexpr qint64 kMaxSettingsBytes = 64 * 1024;

// Every line of a settings file is blank, a comment, a [section] or a
// name=value pair, and the file holds no NUL bytes and is of a sane size.
// Checked here because QSettings reuses what it parsed before and then
// reports no error.
bool well_formed(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return false;
    if (f.size() > kMaxSettingsBytes) return false;
    const QByteArray all = f.read(kMaxSettingsBytes + 1);
    if (all.size() > kMaxSettingsBytes) return false;
    if (all.contains('\0')) return false;
    for (const QByteArray& raw : all.split('\n')) {
        QByteArray line = raw.trimmed();
        if (line.isEmpty() || line.startsWith(';') || line.startsWith('#') || line.contains('=')) continue;
        if (line.startsWith('[') && line.endsWith(']')) continue;
        return false;
    }
    return true;
}

// A settings object that has parsed its file; nullptr when it could not.
std::unique_ptr<QSettings> parse(const QString& path) {
    if (!well_formed(path)) return nullptr;
    auto s = std::make_unique<QSettings>(path, QSettings::IniFormat);
    (void)s->allKeys();
    if (s->status() != QSettings::NoError) return nullptr;
    return s;
}

SettingsKey* fail(int err) {
    SetLastError(static_cast<uint32_t>(err));
    return nullptr;
}

SettingsKey* open_for_read(const QString& path) {
    QFileInfo info(path);
    if (!info.exists()) return fail(ENOENT);
    if (!info.isFile()) return fail(EISDIR);
    QFile probe(path);
    if (!probe.open(QIODevice::ReadOnly)) return fail(EACCES);
    probe.close();
    std::unique_ptr<QSettings> s = parse(path);
    if (!s) return fail(EILSEQ);
    auto* key = new SettingsKey;
    key->settings = std::move(s);
    return key;
}

SettingsKey* open_for_write(const QString& path) {
    QFileInfo info(path);
    if (!QDir().mkpath(info.absolutePath())) return fail(EACCES);
    if (info.exists() && !info.isFile()) return fail(EISDIR);
    QFile probe(path);
    // Opening for appending creates a missing key and proves an existing
    // one writable without touching its content.
    if (!probe.open(QIODevice::WriteOnly | QIODevice::Append)) return fail(EACCES);
    probe.close();
    std::unique_ptr<QSettings> s = parse(path);
    if (!s) {
        // Keep the unreadable file for the user and start a fresh key; a
        // file set aside before stays too, one generation older.
        QString aside = path + QStringLiteral(".corrupt");
        if (QFileInfo::exists(aside)) {
            QString older = aside + QStringLiteral(".old");
            QFile::remove(older);
            QFile::rename(aside, older);
        }
        if (!QFile::rename(path, aside)) return fail(EACCES);
        QFile fresh(path);
        if (!fresh.open(QIODevice::WriteOnly)) return fail(EACCES);
        fresh.close();
        s = parse(path);
        if (!s) return fail(EILSEQ);
    }
    auto* key = new SettingsKey;
    key->settings = std::move(s);
    key->writable = true;
    return key;
}

bool store(SettingsKey* key, const std::string& name, const QVariant& value) {
    if (key == nullptr || !key->writable) {
        SetLastError(EBADF);
        return false;
    }
    if (write_should_fail(name)) {
        SetLastError(ENOSPC);
        return false;
    }
    key->settings->setValue(QString::fromLatin1(name.c_str()), value);
    key->settings->sync();
    if (key->settings->status() != QSettings::NoError) {
        SetLastError(EIO);
        return false;
    }
    return true;
}

}  // namespace

SettingsKey* OpenSettingsKey(const std::string& organization, const std::string& application,
                             SettingsAccess access) {
    QString path = key_path(organization, application);
    return access == SettingsAccess::Read ? open_for_read(path) : open_for_write(path);
}

void CloseSettingsKey(SettingsKey* key) { delete key; }

bool WriteSettingString(SettingsKey* key, const std::string& name, const std::string& text) {
    return store(key, name, QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size())));
}

bool WriteSettingBytes(SettingsKey* key, const std::string& name, const void* data, size_t size) {
    return store(key, name, QByteArray(static_cast<const char*>(data), static_cast<qsizetype>(size)));
}

bool ReadSetting(SettingsKey* key, const std::string& name, void* buffer, size_t size, size_t* length) {
    if (key == nullptr) {
        SetLastError(EBADF);
        return false;
    }
    QVariant v = key->settings->value(QString::fromLatin1(name.c_str()));
    if (!v.isValid()) {
        SetLastError(ENOENT);
        return false;
    }
    QByteArray bytes;
    if (v.typeId() == QMetaType::QByteArray) {
        bytes = v.toByteArray();
    } else {
        // Text, as written or edited by hand (a list is text with commas).
        QString text = v.typeId() == QMetaType::QStringList ? v.toStringList().join(QStringLiteral(", ")) : v.toString();
        bytes = text.toLatin1();
        bytes.append('\0');
    }
    size_t n = static_cast<size_t>(bytes.size());
    if (n > size) {
        SetLastError(EMSGSIZE);
        return false;
    }
    std::memcpy(buffer, bytes.constData(), n);
    if (length != nullptr) *length = n;
    return true;
}

std::string SettingsFilePath(const std::string& organization, const std::string& application) {
    return key_path(organization, application).toLocal8Bit().toStdString();
}

}  // namespace plat
