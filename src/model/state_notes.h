#pragma once
// What the recent files and the preferences share: whether a file is wimdesk's own to read and
// write, the size beyond which it is none wimdesk wrote, and the sentences the scene is told
// about them once each.
#include <QFile>
#include <QString>
#include <QStringList>

#include "state_folder.h"

namespace state_notes {

// Ten paths take a few KiB, escaped, and the preferences as much; a larger file is none
// wimdesk wrote and is not parsed.
constexpr qint64 MAX_BYTES = qint64{1} << 20;

// Why wimdesk leaves the file alone ("" when it may read and write it).
inline QString not_own(const QString& path)
{
    return QString::fromStdString(wimdesk::not_own_file(QFile::encodeName(path).toStdString()));
}

inline QStringList& notes()
{
    static QStringList told;
    return told;
}

inline void note(const QString& text)
{
    if (!notes().contains(text)) notes() << text;
}

}  // namespace state_notes
