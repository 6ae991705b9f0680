// The operator's desk beside the table: the view's size, find and copy, the recent files, the
// catalogue for Save As and class names.
//
// The recent files are where the operator was, kept as state (not as a preference) beside the
// journals, so that a configuration folder under version control or shared stays unchanged.
// QSettings writes a file by a temporary file renamed over it, but resolves a symbolic link in
// its place first and writes the file the link names: the recent files are not read or written
// through a link, or when they are no file of wimdesk's own.
#include "ModelDesk.h"

#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QSettings>

#include <algorithm>
#include <utility>

#include "TableModel.h"
#include "catalogue_files.h"
#include "error.h"
#include "find.h"
#include "number_text.h"
#include "state_notes.h"
#include "utilities.h"

namespace {

constexpr int RECENT_LIMIT = 10;
const char RECENT_KEY[] = "recent/files";

std::string local_path(const QString& path) { return QFile::encodeName(path).toStdString(); }

// A cell of tab-separated text: a tab or line break inside would start another cell or row.
QString tsv_cell(QString text)
{
    for (QChar& c : text)
        if (c == '\t' || c == '\n' || c == '\r') c = ' ';
    return text;
}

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

}  // namespace

ModelDesk::ModelDesk(TableModel& model) : QObject(&model), model(model) { follow_model(); }

void ModelDesk::follow_model()
{
    auto refresh = [this] {
        const int now_rows = rows();
        const bool now_loaded = loaded(), now_selected = rowSelected();
        if (std::exchange(row_count, now_rows) != now_rows) emit rowsChanged();
        if (std::exchange(is_loaded, now_loaded) != now_loaded) emit loadedChanged();
        if (std::exchange(row_selected, now_selected) != now_selected) emit rowSelectedChanged();
    };
    // Rows found in another view or before a change of a vehicle would point at other vehicles.
    auto forget = [this] { model.found.clear(); };
    connect(&model, &QAbstractItemModel::layoutChanged, this, forget);
    connect(&model, &QAbstractItemModel::layoutChanged, this, refresh);
    connect(&model, &QAbstractItemModel::modelReset, this, forget);
    connect(&model, &QAbstractItemModel::modelReset, this, refresh);
    connect(&model, &QAbstractItemModel::rowsInserted, this, forget);
    connect(&model, &QAbstractItemModel::rowsInserted, this, refresh);
    connect(&model, &QAbstractItemModel::rowsRemoved, this, forget);
    connect(&model, &QAbstractItemModel::rowsRemoved, this, refresh);
    connect(&model, &QAbstractItemModel::dataChanged, this, forget);
    connect(&model, &TableModel::selectedRowChanged, this, refresh);
}

int ModelDesk::rows() const { return model.rowCount(); }

bool ModelDesk::loaded() const { return model.dataLoaded(); }

bool ModelDesk::rowSelected() const { return model.in_view(model.getSelectedRow()); }

// --- find and copy ---

QVariantList ModelDesk::findRows(const QString& text) const
{
    return model.guarded([&] {
        QVariantList rows;
        for (long long row : wimdesk::find_rows(model.document(), text.toStdString())) rows << static_cast<int>(row);
        return rows;
    });
}

int ModelDesk::foundCount() const { return static_cast<int>(model.found.size()); }

int ModelDesk::foundIndex(int row) const
{
    const auto& found = model.found;
    const auto at = std::lower_bound(found.begin(), found.end(), row);
    return at != found.end() && *at == row ? static_cast<int>(at - found.begin()) : -1;
}

int ModelDesk::nextFound(int row, bool backwards) const
{
    const auto& found = model.found;
    if (found.empty()) return -1;
    if (backwards) {
        const auto before = std::lower_bound(found.begin(), found.end(), row);
        return static_cast<int>(before == found.begin() ? found.back() : *(before - 1));
    }
    const auto after = std::upper_bound(found.begin(), found.end(), row);
    return static_cast<int>(after == found.end() ? found.front() : *after);
}

QVariantList ModelDesk::foundRows() const
{
    QVariantList rows;
    rows.reserve(static_cast<int>(model.found.size()));
    for (long long row : model.found) rows << static_cast<int>(row);
    return rows;
}

QString ModelDesk::copyRows(int first, int last) const
{
    return model.guarded([&] {
        model.document();
        if (first > last) std::swap(first, last);
        if (!model.in_view(first) || !model.in_view(last)) throw wimdesk::Error("No such rows to copy");
        QStringList lines{model.columns_data.join('\t')};
        for (int row = first; row <= last; ++row) {
            QStringList cells;
            for (int column = 0; column < model.columns_data.size(); ++column)
                cells << tsv_cell(model.data(model.index(row, column), Qt::DisplayRole).toString());
            lines << cells.join('\t');
        }
        QString text = lines.join('\n') + '\n';
        if (qobject_cast<QGuiApplication*>(QCoreApplication::instance())) QGuiApplication::clipboard()->setText(text);
        return text;
    });
}

// --- files opened before ---

QStringList ModelDesk::recentFiles() const
{
    const QString store = recent_store();
    if (const QString wrong = state_notes::not_own(store); !wrong.isEmpty()) {
        state_notes::note(tr("The recent files are not read: %1 %2.").arg(store, wrong));
        return {};
    }
    if (QFileInfo(store).size() > state_notes::MAX_BYTES) {
        state_notes::note(
            tr("The recent files are not read: %1 is larger than %2 KiB; it is written anew at the next opening.")
                .arg(store)
                .arg(state_notes::MAX_BYTES / 1024));
        return {};
    }
    QSettings settings(store, QSettings::IniFormat);
    QStringList files = settings.value(RECENT_KEY).toStringList();
    if (files.size() > RECENT_LIMIT) {
        state_notes::note(
            tr("%1 lists %2 files; only the %3 newest are kept.").arg(store).arg(files.size()).arg(RECENT_LIMIT));
        files.erase(files.begin() + RECENT_LIMIT, files.end());
    }
    return files;
}

bool ModelDesk::store_recent(const QStringList& files)
{
    const QString store = recent_store();
    QDir().mkpath(QFileInfo(store).path());
    if (const QString wrong = state_notes::not_own(store); !wrong.isEmpty()) {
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

bool ModelDesk::rememberFile(const QString& path)
{
    if (path.isEmpty()) return false;
    const QString file = absolute(path);
    QStringList files = recentFiles();
    files.removeAll(file);
    files.prepend(file);
    while (files.size() > RECENT_LIMIT) files.removeLast();
    if (!store_recent(files)) return false;
    emit recentFilesChanged();
    return true;
}

bool ModelDesk::forgetFile(const QString& path)
{
    QStringList files = recentFiles();
    if (files.removeAll(absolute(path)) == 0 && files.removeAll(path) == 0) return true;
    if (!store_recent(files)) return false;
    emit recentFilesChanged();
    return true;
}

bool ModelDesk::fileExists(const QString& path) const { return QFileInfo(absolute(path)).isFile(); }

// --- the catalogue and its classes ---

bool ModelDesk::catalogueBeside(const QString& path) const
{
    return model.guarded([&] { return wimdesk::catalogue_beside(local_path(path)); });
}

bool ModelDesk::copyCatalogue(const QString& path)
{
    return model.changing([&] {
        model.document();
        model.refuse_view_only_write();  // the copy goes before a Save As, which would be refused
        wimdesk::copy_catalogue(wimdesk::folder_of(local_path(model.opened_swd_xml)),
                                wimdesk::folder_of(local_path(path)));
        return true;
    });
}

QString ModelDesk::classDescription(const QString& cls) const
{
    return model.guarded([&] {
        const wimdesk::VehicleClasses& classes = *model.document().vehicle_classes;
        const auto subclass = wimdesk::parse_integer(cls.trimmed().toStdString());
        if (!subclass) return QString();
        if (*subclass == classes.noclass) return QStringLiteral("unclassified");
        return QString::fromStdString(classes.section_name(*subclass).value_or(""));
    });
}
