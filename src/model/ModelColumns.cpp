#include "ModelColumns.h"

#include <cmath>
#include <limits>

#include "TableModel.h"
#include "checks.h"
#include "filter_limits.h"
#include "number_text.h"
#include "plausibility.h"
#include "record_time.h"
#include "table_columns.h"

ModelColumns::ModelColumns(TableModel& model) : QAbstractListModel(&model), model(model) {}

int ModelColumns::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(wimdesk::table_column_count());
}

QVariant ModelColumns::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() < 0 || index.row() >= rowCount()) return {};
    const wimdesk::TableColumn& column = wimdesk::table_column(index.row());
    switch (role) {
    case HeaderRole: return QString::fromUtf8(column.header);
    case TagPathRole: return QString::fromUtf8(column.tag_path);
    case WidthRole: return column.width;
    case UnitRole: return QString::fromUtf8(column.unit);
    case EditableRole: return column.editable;
    case NameRole: return QString::fromUtf8(column.name);
    case DescriptionRole: return QString::fromStdString(wimdesk::column_description(column));
    default: return {};
    }
}

QHash<int, QByteArray> ModelColumns::roleNames() const
{
    return {{HeaderRole, "header"},
            {TagPathRole, "tagPath"},
            {WidthRole, "width"},
            {UnitRole, "unit"},
            {EditableRole, "editable"},
            {NameRole, "name"},
            {DescriptionRole, "description"}};
}

QVariantList ModelColumns::filterColumns() const
{
    QVariantList columns;
    for (const std::string& path : wimdesk::FILTER_PATHS) columns << wimdesk::column_of(path).value_or(-1);
    return columns;
}

QString ModelColumns::description(int column) const
{
    return model.guarded(
        [&] { return QString::fromStdString(wimdesk::column_description(wimdesk::table_column(column))); });
}

QString ModelColumns::unitOf(const QString& tagPath) const
{
    return QString::fromStdString(wimdesk::unit_of(tagPath.toStdString()));
}

QString ModelColumns::name(int column) const
{
    return model.guarded([&] { return QString::fromUtf8(wimdesk::table_column(column).name); });
}

QString ModelColumns::label(int column) const
{
    return model.guarded([&] {
        const wimdesk::TableColumn& c = wimdesk::table_column(column);
        const QString name = QString::fromUtf8(c.name);
        if (c.reader == wimdesk::CellReader::time) return tr("%1 (record time, YYYY-MM-DD-hh-mm-ss-fff)").arg(name);
        return *c.unit ? QStringLiteral("%1 (%2)").arg(name, QString::fromUtf8(c.unit)) : name;
    });
}

QString ModelColumns::plausibility(int row, int column, const QString& text) const
{
    return model.guarded([&] {
        // The bounds of the checks, with the site's wimdesk_checks.conf: one source for both.
        const wimdesk::PlausibilityBounds& bounds = model.check_settings().plausible;
        return QString::fromStdString(wimdesk::plausibility(
            model.document(), row, wimdesk::table_column(column).tag_path, text.toStdString(), bounds));
    });
}

bool ModelColumns::isNumber(const QString& text) const { return std::isfinite(number(text)); }

bool ModelColumns::isInteger(const QString& text) const
{
    return wimdesk::parse_integer(text.toStdString()).has_value();
}

bool ModelColumns::isRecordTime(const QString& text) const
{
    return wimdesk::parse_record_time(text.toStdString()).has_value();
}

double ModelColumns::number(const QString& text) const
{
    const auto x = wimdesk::parse_number(text.toStdString());
    return x && std::isfinite(*x) ? *x : std::numeric_limits<double>::quiet_NaN();
}

QVariantMap ModelColumns::timeFields(const QString& text) const
{
    const auto t = wimdesk::parse_record_time(text.toStdString());
    if (!t) return {};
    return {{QStringLiteral("year"), t->year},
            {QStringLiteral("month"), t->month},
            {QStringLiteral("day"), t->day},
            {QStringLiteral("hour"), t->hour},
            {QStringLiteral("minute"), t->minute},
            {QStringLiteral("second"), t->second},
            {QStringLiteral("microsecond"), t->microsecond}};
}

QString ModelColumns::limitProblem(const QString& kind, const QString& text) const
{
    if (text.isEmpty()) return {};
    if (kind == QLatin1String("time") && !isRecordTime(text))
        return tr("not a record time (YYYY-MM-DD-hh-mm-ss-fff): it would not apply");
    if (kind == QLatin1String("number") && !isNumber(text))
        return text.contains(QLatin1Char(',')) ? tr("not a number: use a decimal point") : tr("not a number");
    if (kind == QLatin1String("integer") && !isInteger(text)) return tr("not a whole number: it would not apply");
    return {};
}
