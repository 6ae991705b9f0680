// What the operator's desk needs beside the table: the catalogue for Save As, class names,
// find and copy.
#include <QClipboard>
#include <QFile>
#include <QGuiApplication>

#include <algorithm>

#include "TableModel.h"
#include "catalogue_files.h"
#include "error.h"
#include "field_value.h"
#include "find.h"
#include "number_text.h"
#include "utilities.h"

namespace {

std::string local_path(const QString& path) { return QFile::encodeName(path).toStdString(); }

// A cell of tab-separated text: a tab or line break inside would start another cell or row.
QString tsv_cell(QString text)
{
    for (QChar& c : text)
        if (c == '\t' || c == '\n' || c == '\r') c = ' ';
    return text;
}

}  // namespace

bool TableModel::catalogueBeside(const QString& path) const
{
    return guarded([&] { return wimdesk::catalogue_beside(local_path(path)); });
}

bool TableModel::copyCatalogue(const QString& path)
{
    return changing([&] {
        document();
        refuse_view_only_write();  // the copy goes before a Save As, which would be refused
        wimdesk::copy_catalogue(wimdesk::folder_of(local_path(opened_swd_xml)), wimdesk::folder_of(local_path(path)));
        return true;
    });
}

QString TableModel::classDescription(const QString& cls) const
{
    return guarded([&] {
        const wimdesk::VehicleClasses& classes = *document().vehicle_classes;
        const auto subclass = wimdesk::parse_integer(cls.trimmed().toStdString());
        if (!subclass) return QString();
        if (*subclass == classes.noclass) return QStringLiteral("unclassified");
        return QString::fromStdString(classes.section_name(*subclass).value_or(""));
    });
}

QVariantList TableModel::findRows(const QString& text) const
{
    return guarded([&] {
        QVariantList rows;
        for (long long row : wimdesk::find_rows(document(), text.toStdString())) rows << static_cast<int>(row);
        return rows;
    });
}

void TableModel::connect_find()
{
    // Rows found in another view or before a change of a vehicle would point at other vehicles.
    auto forget = [this] { found.clear(); };
    connect(this, &QAbstractItemModel::layoutChanged, this, forget);
    connect(this, &QAbstractItemModel::modelReset, this, forget);
    connect(this, &QAbstractItemModel::rowsInserted, this, forget);
    connect(this, &QAbstractItemModel::rowsRemoved, this, forget);
    connect(this, &QAbstractItemModel::dataChanged, this, forget);
}

int TableModel::foundCount() const { return static_cast<int>(found.size()); }

int TableModel::foundIndex(int row) const
{
    const auto at = std::lower_bound(found.begin(), found.end(), row);
    return at != found.end() && *at == row ? static_cast<int>(at - found.begin()) : -1;
}

int TableModel::nextFound(int row, bool backwards) const
{
    if (found.empty()) return -1;
    if (backwards) {
        const auto before = std::lower_bound(found.begin(), found.end(), row);
        return static_cast<int>(before == found.begin() ? found.back() : *(before - 1));
    }
    const auto after = std::upper_bound(found.begin(), found.end(), row);
    return static_cast<int>(after == found.end() ? found.front() : *after);
}

QVariantList TableModel::foundRows() const
{
    QVariantList rows;
    rows.reserve(static_cast<int>(found.size()));
    for (long long row : found) rows << static_cast<int>(row);
    return rows;
}

QString TableModel::copyRows(int first, int last) const
{
    return guarded([&] {
        document();
        if (first > last) std::swap(first, last);
        if (!in_view(first) || !in_view(last)) throw wimdesk::Error("No such rows to copy");
        QStringList lines{columns_data.join('\t')};
        for (int row = first; row <= last; ++row) {
            QStringList cells;
            for (int column = 0; column < columns_data.size(); ++column)
                cells << tsv_cell(data(index(row, column), Qt::DisplayRole).toString());
            lines << cells.join('\t');
        }
        QString text = lines.join('\n') + '\n';
        if (qobject_cast<QGuiApplication*>(QCoreApplication::instance())) QGuiApplication::clipboard()->setText(text);
        return text;
    });
}
