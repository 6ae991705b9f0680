// The checks as the scene sees them: findings by row, counts, stepping, suggested corrections and
// the view narrowed to the vehicles with findings. The checks themselves are the document's.
#include <QFile>
#include <QVariantMap>

#include <algorithm>
#include <set>

#include "TableModel.h"
#include "checks.h"
#include "error.h"
#include "filter_limits.h"
#include "free_later.h"
#include "history.h"
#include "utilities.h"

struct TableModel::CheckState {
    std::unique_ptr<wimdesk::DocumentChecks> checks;
    // Answers reads with no findings while the first check of a large document runs off the GUI
    // thread; findingsChanged follows with the real ones.
    std::unique_ptr<wimdesk::DocumentChecks> waiting;
    std::set<std::string> excluded;           // check ids the operator unticked
    QString error;                            // a settings file that could not be read
    std::vector<wimdesk::VehicleId> leaving;  // vehicles of rows about to be removed
    int revision = 0;
};

namespace {

QString qs(const std::string& s) { return QString::fromStdString(s); }

const char* check_name(const std::string& id)
{
    for (const wimdesk::CheckInfo& c : wimdesk::check_table())
        if (id == c.id) return c.name;
    return "";
}

}  // namespace

void TableModel::connect_checks()
{
    check_state = std::make_shared<CheckState>();
    // Every correction announces its row; a division inserts one, an undone division removes one.
    connect(this, &QAbstractItemModel::dataChanged, this,
            [this](const QModelIndex& first, const QModelIndex& last) { recheck_rows(first.row(), last.row()); });
    connect(this, &QAbstractItemModel::rowsInserted, this,
            [this](const QModelIndex&, int first, int last) { recheck_rows(first, last); });
    connect(this, &QAbstractItemModel::rowsAboutToBeRemoved, this, [this](const QModelIndex&, int first, int last) {
        check_state->leaving.clear();
        if (!datatable || !check_state->checks) return;
        for (int r = first; r <= last; ++r) check_state->leaving.push_back(datatable->vehicle_id(r));
    });
    connect(this, &QAbstractItemModel::rowsRemoved, this, [this] {
        if (!check_state->checks) return;
        std::vector<wimdesk::VehicleId> changed;
        for (wimdesk::VehicleId id : check_state->leaving)
            for (wimdesk::VehicleId c : check_state->checks->recheck(id)) changed.push_back(c);
        check_state->leaving.clear();
        announce_marks(changed);
        ++check_state->revision;
        emit findingsChanged();
    });
}

std::unique_ptr<wimdesk::DocumentChecks> TableModel::drop_checks()
{
    std::unique_ptr<wimdesk::DocumentChecks> dropped = std::move(check_state->checks);
    check_state->waiting.reset();
    check_state->error.clear();
    ++check_state->revision;
    emit findingsChanged();
    return dropped;
}

void TableModel::checks_saved()
{
    if (!check_state->checks) return;
    check_state->checks->saved();
    ++check_state->revision;
    emit findingsChanged();
}

std::unique_ptr<wimdesk::DocumentChecks> TableModel::unchecked_checks(QString& error) const
{
    const wimdesk::SWD& doc = document();
    wimdesk::CheckSettings settings;
    try {
        settings =
            wimdesk::load_check_settings(wimdesk::check_settings_path(QFile::encodeName(opened_swd_xml).toStdString()));
    } catch (const wimdesk::Error& e) {
        error = qs(e.what()) + QStringLiteral(" (the checks use their defaults)");
    }
    return std::make_unique<wimdesk::DocumentChecks>(doc, std::move(settings));
}

void TableModel::install_checks(std::unique_ptr<wimdesk::DocumentChecks> checked, const QString& error)
{
    std::unique_ptr<wimdesk::DocumentChecks> replaced = std::move(check_state->checks);
    check_state->checks = std::move(checked);
    check_state->waiting.reset();
    check_state->error = error;
    ++check_state->revision;
    emit findingsChanged();
    if (datatable && datatable->length() > 0) emit rowMarksChanged(0, static_cast<int>(datatable->length()) - 1);
    freeing->free(std::move(replaced));  // the findings of a million vehicles
}

wimdesk::DocumentChecks& TableModel::checks(bool settled) const
{
    CheckState& s = *check_state;
    if (s.checks) return *s.checks;
    document();  // throws when no file is open
    if (!settled && (model_tasks->checking() || (!model_tasks->busy() && model_tasks->in_background("check")))) {
        if (!s.waiting) {
            s.waiting = unchecked_checks(s.error);
            // Started once the read that asked has been answered.
            if (!model_tasks->checking())
                QMetaObject::invokeMethod(
                    model_tasks,
                    [this] {
                        if (check_state->waiting && !check_state->checks && !model_tasks->busy()) model_tasks->check();
                    },
                    Qt::QueuedConnection);
        }
        return *s.waiting;
    }
    QString error;
    auto checked = unchecked_checks(error);
    checked->check_all();
    s.error = error;
    s.checks = std::move(checked);
    s.waiting.reset();
    return *s.checks;
}

void TableModel::recheck_rows(int first, int last)
{
    if (!datatable || !check_state->checks) return;
    // The rows announced here are re-read with their notice; other vehicles whose findings
    // changed with them (a duplicate no more) are announced as marks.
    std::vector<wimdesk::VehicleId> announced, others;
    for (int r = std::max(first, 0); r <= last; ++r)
        if (const wimdesk::VehicleId id = datatable->vehicle_id(r)) announced.push_back(id);
    for (wimdesk::VehicleId id : announced)
        for (wimdesk::VehicleId c : check_state->checks->recheck(id))
            if (std::find(announced.begin(), announced.end(), c) == announced.end()) others.push_back(c);
    announce_marks(others);
    ++check_state->revision;
    emit findingsChanged();
}

int TableModel::findingsRevision() const { return check_state->revision; }

bool TableModel::findingsComplete() const
{
    const CheckState& s = *check_state;
    if (!datatable || s.checks) return true;
    // a small document is checked whole at its first read
    return !model_tasks->checking() && !s.waiting && !model_tasks->in_background("check");
}

QString TableModel::checksError() const
{
    return guarded([&] {
        checks();
        return check_state->error;
    });
}

QVariantList TableModel::checkList() const
{
    return guarded([&] {
        QVariantList list;
        const auto* counts = datatable ? &checks().counts() : nullptr;
        for (const wimdesk::CheckInfo& c : wimdesk::check_table()) {
            if (counts && !checks().settings().enabled(c.id)) continue;
            QVariantMap m;
            m[QStringLiteral("id")] = QString::fromLatin1(c.id);
            m[QStringLiteral("name")] = QString::fromLatin1(c.name);
            m[QStringLiteral("count")] = counts ? static_cast<int>(counts->at(c.id)) : 0;
            m[QStringLiteral("included")] = check_state->excluded.count(c.id) == 0;
            list.append(m);
        }
        return list;
    });
}

void TableModel::setCheckIncluded(const QString& id, bool included)
{
    const std::string key = id.toStdString();
    if (included)
        check_state->excluded.erase(key);
    else
        check_state->excluded.insert(key);
    ++check_state->revision;
    emit findingsChanged();
    if (datatable && datatable->length() > 0) emit rowMarksChanged(0, static_cast<int>(datatable->length()) - 1);
}

bool TableModel::has_included_finding(wimdesk::VehicleId id) const
{
    return checks().has_finding(id, check_state->excluded);
}

QStringList TableModel::finding_texts(wimdesk::VehicleId id) const
{
    QStringList texts;
    for (const wimdesk::Finding& f : checks().findings(id))
        if (!check_state->excluded.count(f.check))
            texts << QString::fromLatin1(check_name(f.check)) + ": " + qs(f.reason);
    return texts;
}

void TableModel::announce_marks(const std::vector<wimdesk::VehicleId>& ids)
{
    for (wimdesk::VehicleId id : ids)
        if (const auto row = datatable->row_of_vehicle(id))
            emit rowMarksChanged(static_cast<int>(*row), static_cast<int>(*row));
}

QVariantList TableModel::findings(int row) const
{
    return guarded([&] {
        QVariantList list;
        const wimdesk::VehicleId id = document().vehicle_id(row);
        if (!id) return list;
        for (const wimdesk::Finding& f : checks().findings(id)) {
            QVariantMap m;
            m[QStringLiteral("check")] = qs(f.check);
            m[QStringLiteral("name")] = QString::fromLatin1(check_name(f.check));
            m[QStringLiteral("reason")] = qs(f.reason);
            m[QStringLiteral("suggestion")] = qs(f.suggestion.text);
            m[QStringLiteral("included")] = check_state->excluded.count(f.check) == 0;
            list.append(m);
        }
        return list;
    });
}

QString TableModel::suggestionOf(int row) const
{
    return guarded([&] {
        const wimdesk::VehicleId id = document().vehicle_id(row);
        for (const wimdesk::Finding& f : checks().findings(id))
            if (!check_state->excluded.count(f.check) && f.suggestion.kind != wimdesk::Suggestion::Kind::none)
                return qs(f.check);
        return QString();
    });
}

bool TableModel::applySuggestion(int row, const QString& checkId)
{
    return changing([&] {
        wimdesk::SWD& doc = correctable();
        const wimdesk::VehicleId id = doc.vehicle_id(row);
        if (!id) throw wimdesk::Error("Row " + std::to_string(row) + " names no vehicle");
        const auto& fs = checks(true).findings(id);
        auto f = std::find_if(fs.begin(), fs.end(), [&](const wimdesk::Finding& x) { return qs(x.check) == checkId; });
        if (f == fs.end())
            throw wimdesk::Error("No correction to make", "the vehicle has no finding of " + checkId.toStdString());
        const wimdesk::Suggestion s = f->suggestion;  // the findings change under the correction
        if (s.kind == wimdesk::Suggestion::Kind::none)
            throw wimdesk::Error("No correction to make", "the program has no correction for " + checkId.toStdString());
        setSelectedRow(row);
        wimdesk::SWD& editable = doc;
        const std::string words = s.text + " (" + vehicle_words(row).toStdString() + ")";
        if (s.kind == wimdesk::Suggestion::Kind::divide) {
            // As divideVehicle: the outcome is known before the row insertion begins.
            editable.check_divide_vehicle(row, s.distance);
            const int below = row + 1;
            new_step().record_division(
                id,
                [&] {
                    beginInsertRows(QModelIndex(), below, below);
                    wimdesk::apply_suggestion(editable, row, s);
                    endInsertRows();
                    return editable.vehicle_id(below);
                },
                words);
        } else {
            // A deletion and the weights it gives back are one correction, undone as one.
            new_step().record_edit(
                id, [&] { wimdesk::apply_suggestion(editable, row, s); }, words);
        }
        announce_row(row);
        after_step({id}, false, false);
        return true;
    });
}

int TableModel::nextFinding(int row, bool backwards) const
{
    return guarded([&]() -> int {
        const wimdesk::SWD& doc = document();
        const long long n = static_cast<long long>(doc.length());
        if (n == 0) return -1;
        // From the row after (or before) the given one, round the view once.
        long long r = row < 0 || row >= n ? (backwards ? n : -1) : row;
        for (long long step = 0; step < n; ++step) {
            r = backwards ? (r - 1 + n) % n : (r + 1) % n;
            if (has_included_finding(doc.vehicle_id(r))) return static_cast<int>(r);
        }
        return -1;
    });
}

int TableModel::filterWithFindings(const QVariantList& filters, bool reverse, bool onlyFindings)
{
    return changing([&] {
        const wimdesk::TagLimits limits = wimdesk::filter_limits(filter_texts(filters));
        const wimdesk::DocumentChecks& c = checks(true);  // computed before the view changes
        wimdesk::ViewPlan plan = document().plan_filter(limits, reverse, nullptr, &sort_key_cache);
        if (onlyFindings) plan.view = c.with_findings(plan.view, check_state->excluded);
        return apply_plan(std::move(plan));
    });
}

const wimdesk::DocumentChecks* TableModel::known_checks() const { return check_state->checks.get(); }

std::set<std::string> TableModel::excluded_checks() const { return check_state->excluded; }
