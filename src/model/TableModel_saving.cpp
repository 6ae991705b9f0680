// Before a write: the refusal of a window that views the file only, and what the scene asks the
// operator about (nothing but equalisation to write, a file changed on disk).
#include <QDateTime>
#include <QFile>

#include "TableModel.h"
#include "TableModel_corrections.h"
#include "corrections.h"
#include "error.h"

namespace {

std::string local_path(const QString& path) { return QFile::encodeName(path).toStdString(); }

QDateTime modified_at(const wimdesk::FileStamp& stamp)
{
    return QDateTime::fromMSecsSinceEpoch(stamp.mtime_ns / 1000000);
}

}  // namespace

void TableModel::written_to_disk(const QString& path)
{
    disk_stamp = wimdesk::file_stamp(local_path(path));
    disk_as_opened = false;
}

void TableModel::refuse_view_only_write() const
{
    if (!safety || safety->corrections->locked_by().empty()) return;
    throw wimdesk::Error("Cannot save: " + safety->corrections->locked_by() + " corrects this file",
                         "this window opened it for viewing and writes no file while the other instance has it");
}

int TableModel::equalisationOnly() const
{
    if (!datatable || !safety || !disk_as_opened || safety->equalised.empty()) return 0;
    // Steps undone back to the start leave the document as opened.
    if (safety->corrections->history().position() != 0) return 0;
    return static_cast<int>(safety->equalised.size());
}

QVariantMap TableModel::changedOnDisk() const
{
    return guarded([&] {
        QVariantMap change;
        if (!datatable) return change;
        const auto now = wimdesk::file_stamp(local_path(opened_swd_xml));
        if (now == disk_stamp) return change;
        change[QStringLiteral("exists")] = now.has_value();
        if (now) {
            change[QStringLiteral("size")] = static_cast<double>(now->size);
            change[QStringLiteral("time")] = modified_at(*now);
        }
        if (disk_stamp) {
            change[QStringLiteral("openedSize")] = static_cast<double>(disk_stamp->size);
            change[QStringLiteral("openedTime")] = modified_at(*disk_stamp);
        }
        return change;
    });
}
