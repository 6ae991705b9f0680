// The preferences: QSettings resolves a symbolic link in their place and writes the file the link
// names, so they are not read or written through a link, or when they are no file of wimdesk's
// own. The recent files are state, not a preference (ModelDesk.cpp).
#include <QFileInfo>
#include <QSettings>
#include <QTemporaryDir>

#include <memory>
#include <vector>

#include "TableModel.h"
#include "state_notes.h"

QStringList TableModel::settingsNotes() const { return state_notes::notes(); }

QString TableModel::keepPreferencesOwn()
{
    const QString file = QSettings().fileName();
    QString wrong = state_notes::not_own(file);
    // A few dozen keys; Qt would read a file of any size whole at the first preference.
    if (wrong.isEmpty() && QFileInfo(file).size() > state_notes::MAX_BYTES)
        wrong = tr("is larger than %1 KiB; it is left as it is").arg(state_notes::MAX_BYTES / 1024);
    if (wrong.isEmpty()) return {};
    // Qt's preferences (the window's place, the last folder, the chart's choices) go to a
    // folder of this run's own: they work, and are not kept.
    static std::vector<std::unique_ptr<QTemporaryDir>> elsewhere;
    elsewhere.push_back(std::make_unique<QTemporaryDir>());
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, elsewhere.back()->path());
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, elsewhere.back()->path());
    QString text = tr("The preferences are not kept: %1 %2.").arg(file, wrong);
    state_notes::note(text);
    return text;
}
