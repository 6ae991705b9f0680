#include "ModelChecks.h"
#include "ModelTasks.h"

#include <algorithm>

#include "TableModel_checks.h"
#include "error.h"
#include "filter_limits.h"
#include "history.h"
#include "utilities.h"

namespace {

QString qs(const std::string& s) { return QString::fromStdString(s); }

}  // namespace

ModelChecks::ModelChecks(TableModel& model) : QAbstractListModel(&model), model(model) {}

std::vector<ModelChecks::Check> ModelChecks::current() const
{
    return model.guarded([&] {
        std::vector<Check> list;
        const wimdesk::DocumentChecks* checked = model.datatable ? &model.checks() : nullptr;
        for (const wimdesk::CheckInfo& c : wimdesk::check_table()) {
            if (checked && !checked->settings().enabled(c.id)) continue;
            list.push_back({QString::fromLatin1(c.id), QString::fromLatin1(c.name),
                            checked ? static_cast<int>(checked->counts().at(c.id)) : 0,
                            model.check_state->excluded.count(c.id) == 0});
        }
        return list;
    });
}

const std::vector<ModelChecks::Check>& ModelChecks::checks() const
{
    if (!shown) shown = current();
    return *shown;
}

void ModelChecks::refresh()
{
    if (!shown) return;  // nobody has looked yet
    std::vector<Check> now = current();
    const bool same = std::equal(now.begin(), now.end(), shown->begin(), shown->end(),
                                 [](const Check& a, const Check& b) { return a.id == b.id; });
    if (!same) {
        beginResetModel();
        shown = std::move(now);
        endResetModel();
        return;
    }
    for (size_t i = 0; i < now.size(); ++i) {
        QVector<int> roles;
        if (now[i].count != (*shown)[i].count) roles << CountRole;
        if (now[i].included != (*shown)[i].included) roles << IncludedRole;
        (*shown)[i] = now[i];
        if (!roles.isEmpty()) emit dataChanged(index(static_cast<int>(i)), index(static_cast<int>(i)), roles);
    }
}

void ModelChecks::forget()
{
    beginResetModel();
    shown.reset();
    endResetModel();
}

int ModelChecks::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(checks().size());
}

QVariant ModelChecks::data(const QModelIndex& index, int role) const
{
    const std::vector<Check>& list = checks();
    if (!index.isValid() || index.row() < 0 || index.row() >= static_cast<int>(list.size())) return {};
    const Check& c = list[static_cast<size_t>(index.row())];
    switch (role) {
    case Qt::DisplayRole:
    case NameRole: return c.name;
    case IdRole: return c.id;
    case CountRole: return c.count;
    case IncludedRole: return c.included;
    default: return {};
    }
}

bool ModelChecks::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (role != IncludedRole || !index.isValid() || index.row() >= static_cast<int>(checks().size())) return false;
    setIncluded(checks()[static_cast<size_t>(index.row())].id, value.toBool());
    return true;
}

Qt::ItemFlags ModelChecks::flags(const QModelIndex& index) const
{
    if (!index.isValid()) return Qt::NoItemFlags;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable | Qt::ItemNeverHasChildren;
}

QHash<int, QByteArray> ModelChecks::roleNames() const
{
    return {{IdRole, "id"}, {NameRole, "name"}, {CountRole, "count"}, {IncludedRole, "included"}};
}

QVariantMap ModelChecks::get(int index) const
{
    const std::vector<Check>& list = checks();
    if (index < 0 || index >= static_cast<int>(list.size())) return {};
    const Check& c = list[static_cast<size_t>(index)];
    return {{QStringLiteral("id"), c.id},
            {QStringLiteral("name"), c.name},
            {QStringLiteral("count"), c.count},
            {QStringLiteral("included"), c.included}};
}

void ModelChecks::setIncluded(const QString& id, bool included)
{
    const std::string key = id.toStdString();
    std::set<std::string>& excluded = model.check_state->excluded;
    if ((excluded.count(key) == 0) == included) return;
    if (included)
        excluded.erase(key);
    else
        excluded.insert(key);
    model.findings_changed();
    // The marks of the vehicles with a finding of that check.
    const wimdesk::DocumentChecks* known = model.known_checks();
    if (!known || !model.datatable) return;
    const wimdesk::SWD& doc = *model.datatable;
    std::vector<int> rows;
    const long long n = static_cast<long long>(doc.length());
    for (long long r = 0; r < n; ++r) {
        const auto& found = known->findings(doc.vehicle_id(r));
        if (std::any_of(found.begin(), found.end(), [&](const wimdesk::Finding& f) { return f.check == key; }))
            rows.push_back(static_cast<int>(r));
    }
    model.row_marks->changed_rows(std::move(rows), true);
}

QVariantList ModelChecks::findings(int row) const
{
    return model.guarded([&] {
        QVariantList list;
        const wimdesk::VehicleId id = model.document().vehicle_id(row);
        if (!id) return list;
        for (const wimdesk::Finding& f : model.checks().findings(id)) {
            QVariantMap m;
            m[QStringLiteral("check")] = qs(f.check);
            m[QStringLiteral("name")] = QString::fromLatin1(check_name(f.check));
            m[QStringLiteral("reason")] = qs(f.reason);
            m[QStringLiteral("suggestion")] = qs(f.suggestion.text);
            m[QStringLiteral("included")] = model.check_state->excluded.count(f.check) == 0;
            list.append(m);
        }
        return list;
    });
}

QString ModelChecks::suggestionOf(int row) const
{
    return model.guarded([&] {
        const wimdesk::VehicleId id = model.document().vehicle_id(row);
        for (const wimdesk::Finding& f : model.checks().findings(id))
            if (!model.check_state->excluded.count(f.check) && f.suggestion.kind != wimdesk::Suggestion::Kind::none)
                return qs(f.check);
        return QString();
    });
}

bool ModelChecks::applySuggestion(int row, const QString& checkId)
{
    TableModel& m = model;
    return m.changing([&] {
        wimdesk::SWD& doc = m.correctable();
        const wimdesk::VehicleId id = doc.vehicle_id(row);
        if (!id) throw wimdesk::Error("Row " + std::to_string(row) + " names no vehicle");
        const auto& fs = m.checks(true).findings(id);
        auto f = std::find_if(fs.begin(), fs.end(), [&](const wimdesk::Finding& x) { return qs(x.check) == checkId; });
        if (f == fs.end())
            throw wimdesk::Error("No correction to make", "the vehicle has no finding of " + checkId.toStdString());
        const wimdesk::Suggestion s = f->suggestion;  // the findings change under the correction
        if (s.kind == wimdesk::Suggestion::Kind::none)
            throw wimdesk::Error("No correction to make", "the program has no correction for " + checkId.toStdString());
        m.setSelectedRow(row);
        const std::string words = s.text + " (" + m.vehicle_words(row).toStdString() + ")";
        if (s.kind == wimdesk::Suggestion::Kind::divide) {
            // As divideVehicle: the outcome is known before the row insertion begins.
            doc.check_divide_vehicle(row, s.distance);
            const int below = row + 1;
            m.new_step().record_division(
                id,
                [&] {
                    m.beginInsertRows(QModelIndex(), below, below);
                    wimdesk::apply_suggestion(doc, row, s);
                    m.endInsertRows();
                    return doc.vehicle_id(below);
                },
                words);
        } else {
            // A deletion and the weights it gives back are one correction, undone as one.
            m.new_step().record_edit(
                id, [&] { wimdesk::apply_suggestion(doc, row, s); }, words);
        }
        m.announce_row(row);
        m.after_step({id}, false, false);
        return true;
    });
}

int ModelChecks::nextFinding(int row, bool backwards) const
{
    return model.guarded([&]() -> int {
        const wimdesk::SWD& doc = model.document();
        const long long n = static_cast<long long>(doc.length());
        if (n == 0) return -1;
        // From the row after (or before) the given one, round the view once.
        long long r = row < 0 || row >= n ? (backwards ? n : -1) : row;
        for (long long step = 0; step < n; ++step) {
            r = backwards ? (r - 1 + n) % n : (r + 1) % n;
            if (model.has_included_finding(doc.vehicle_id(r))) return static_cast<int>(r);
        }
        return -1;
    });
}

int ModelChecks::filterWithFindings(const QVariantList& filters, bool reverse, bool onlyFindings)
{
    TableModel& m = model;
    return m.changing([&] {
        const wimdesk::TagLimits limits = wimdesk::filter_limits(TableModel::filter_texts(filters));
        const wimdesk::DocumentChecks& c = m.checks(true);  // computed before the view changes
        wimdesk::ViewPlan plan = m.document().plan_filter(limits, reverse, nullptr, &m.sort_key_cache);
        if (onlyFindings) plan.view = c.with_findings(plan.view, m.check_state->excluded);
        return m.apply_plan(std::move(plan));
    });
}

QString ModelChecks::checksError() const
{
    return model.guarded([&] {
        model.checks();
        return model.check_state->error;
    });
}

bool ModelChecks::findingsComplete() const
{
    const TableModel::CheckState& s = *model.check_state;
    if (!model.datatable || s.checks) return true;
    // a small document is checked whole at its first read, unless a task runs then
    return !model.model_tasks->checking() && !s.asked && !model.model_tasks->busy() &&
           !model.model_tasks->in_background("check");
}

int ModelChecks::findingsRevision() const { return model.check_state->revision; }
