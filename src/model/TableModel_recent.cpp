// The recent files: where the operator was, kept as state (not as a preference) beside the
// journals, so that a configuration folder under version control or shared stays unchanged.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>

#include "TableModel.h"
#include "state_folder.h"

namespace {

constexpr int RECENT_LIMIT = 10;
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

void store(const QStringList& files)
{
    QDir().mkpath(QFileInfo(recent_store()).path());
    QSettings settings(recent_store(), QSettings::IniFormat);
    settings.setValue(RECENT_KEY, files);
}

}  // namespace

QStringList TableModel::recentFiles() const
{
    QSettings settings(recent_store(), QSettings::IniFormat);
    return settings.value(RECENT_KEY).toStringList();
}

void TableModel::rememberFile(const QString& path)
{
    if (path.isEmpty()) return;
    const QString file = absolute(path);
    QStringList files = recentFiles();
    files.removeAll(file);
    files.prepend(file);
    while (files.size() > RECENT_LIMIT) files.removeLast();
    store(files);
    emit recentFilesChanged();
}

void TableModel::forgetFile(const QString& path)
{
    QStringList files = recentFiles();
    if (files.removeAll(absolute(path)) == 0 && files.removeAll(path) == 0) return;
    store(files);
    emit recentFilesChanged();
}

bool TableModel::fileExists(const QString& path) const { return QFileInfo(absolute(path)).isFile(); }
