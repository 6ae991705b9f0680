// The recent files: where the operator was, kept as state (not as a preference) beside the
// journals, so that a configuration folder under version control or shared stays unchanged.
// QSettings writes a file by a temporary file renamed over it, but resolves a symbolic link in
// its place first and writes the file the link names: neither the recent files nor the
// preferences are read or written through a link, or when they are no file of wimdesk's own.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QTemporaryDir>

#include <memory>
#include <vector>

#include "TableModel.h"
#include "state_folder.h"

namespace {

constexpr int RECENT_LIMIT = 10;
// Ten paths take a few KiB, escaped, and the preferences as much; a larger file is none
// wimdesk wrote and is not parsed.
constexpr qint64 RECENT_BYTES = qint64{1} << 20;
const char RECENT_KEY[] = "recent/files";

QString recent_store()
{
    return QFile::decodeName(QByteArray::fromStdString(wimdesk::state_folder())) + "/recent.conf";
}

QString absolute(const QString& path)
{
    QString local = path;
    if (local.startsWith(QLatin1String("file:"))) local.remove(0, 5);
    return QFileInfo(local).absoluteFilePath();
}

// Why wimdesk leaves the file alone ("" when it may read and write it).
QString not_own(const QString& path)
{
    return QString::fromStdString(wimdesk::not_own_file(QFile::encodeName(path).toStdString()));
}

// What the operator is told about the settings files, once each; read by the scene.
QStringList& settings_notes()
{
    static QStringList notes;
    return notes;
}

void note(const QString& text)
{
    if (!settings_notes().contains(text)) settings_notes() << text;
}

}  // namespace

QStringList TableModel::recentFiles() const
{
    const QString store = recent_store();
    if (const QString wrong = not_own(store); !wrong.isEmpty()) {
        note(tr("The recent files are not read: %1 %2.").arg(store, wrong));
        return {};
    }
    if (QFileInfo(store).size() > RECENT_BYTES) {
        note(tr("The recent files are not read: %1 is larger than %2 KiB; it is written anew at the next opening.")
                 .arg(store)
                 .arg(RECENT_BYTES / 1024));
        return {};
    }
    QSettings settings(store, QSettings::IniFormat);
    QStringList files = settings.value(RECENT_KEY).toStringList();
    if (files.size() > RECENT_LIMIT) {
        note(tr("%1 lists %2 files; only the %3 newest are kept.").arg(store).arg(files.size()).arg(RECENT_LIMIT));
        files.erase(files.begin() + RECENT_LIMIT, files.end());
    }
    return files;
}

// False, with the notice sent, when the list cannot be kept.
bool TableModel::store_recent(const QStringList& files)
{
    const QString store = recent_store();
    QDir().mkpath(QFileInfo(store).path());
    if (const QString wrong = not_own(store); !wrong.isEmpty()) {
        emit notice(tr("The recent files are not kept: %1 %2.").arg(store, wrong));
        return false;
    }
    QSettings settings(store, QSettings::IniFormat);
    settings.setValue(RECENT_KEY, files);
    settings.sync();
    if (settings.status() != QSettings::NoError) {
        emit notice(tr("The recent files are not kept: %1 cannot be written.").arg(store));
        return false;
    }
    return true;
}

void TableModel::rememberFile(const QString& path)
{
    if (path.isEmpty()) return;
    const QString file = absolute(path);
    QStringList files = recentFiles();
    files.removeAll(file);
    files.prepend(file);
    while (files.size() > RECENT_LIMIT) files.removeLast();
    if (store_recent(files)) emit recentFilesChanged();
}

void TableModel::forgetFile(const QString& path)
{
    QStringList files = recentFiles();
    if (files.removeAll(absolute(path)) == 0 && files.removeAll(path) == 0) return;
    if (store_recent(files)) emit recentFilesChanged();
}

bool TableModel::fileExists(const QString& path) const { return QFileInfo(absolute(path)).isFile(); }

QStringList TableModel::settingsNotes() const { return settings_notes(); }

QString TableModel::keepPreferencesOwn()
{
    const QString file = QSettings().fileName();
    QString wrong = not_own(file);
    // A few dozen keys; Qt would read a file of any size whole at the first preference.
    if (wrong.isEmpty() && QFileInfo(file).size() > RECENT_BYTES)
        wrong = tr("is larger than %1 KiB; it is left as it is").arg(RECENT_BYTES / 1024);
    if (wrong.isEmpty()) return {};
    // Qt's preferences (the window's place, the last folder, the chart's choices) go to a
    // folder of this run's own: they work, and are not kept.
    static std::vector<std::unique_ptr<QTemporaryDir>> elsewhere;
    elsewhere.push_back(std::make_unique<QTemporaryDir>());
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, elsewhere.back()->path());
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, elsewhere.back()->path());
    QString text = tr("The preferences are not kept: %1 %2.").arg(file, wrong);
    note(text);
    return text;
}
