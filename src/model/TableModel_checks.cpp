// The model's side of the checks: the findings of the open document, kept up to date with every
// correction, and the first check of a document. What the scene calls is ModelChecks'.
#include <QFile>

#include <algorithm>
#include <set>
#include <utility>

#include "ModelTasks.h"
#include "TableModel_checks.h"
#include "error.h"
#include "free_later.h"
#include "utilities.h"

namespace {

QString qs(const std::string& s) { return QString::fromStdString(s); }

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
        findings_changed();
    });
    // A check that starts (asked for by anyone) is the one a read wanted; one that a read wanted
    // while another task ran starts when that task has ended.
    connect(model_tasks, &ModelTasks::busyChanged, this, [this] {
        if (model_tasks->checking()) check_state->start_wanted = false;
        if (!model_tasks->busy())
            QMetaObject::invokeMethod(this, &TableModel::start_wanted_check, Qt::QueuedConnection);
    });
}

void TableModel::findings_changed()
{
    ++check_state->revision;
    model_checks->refresh();
    emit model_checks->findingsChanged();
}

void TableModel::marks_changed(int first, int last) { row_marks->changed(first, last, false); }

void TableModel::start_wanted_check()
{
    CheckState& s = *check_state;
    if (!s.start_wanted || s.checks || !datatable || model_tasks->busy()) return;
    s.start_wanted = false;
    model_tasks->check();
}

std::unique_ptr<wimdesk::DocumentChecks> TableModel::drop_checks()
{
    std::unique_ptr<wimdesk::DocumentChecks> dropped = std::move(check_state->checks);
    check_state->waiting.reset();
    check_state->start_wanted = check_state->asked = false;
    check_state->error.clear();
    ++check_state->revision;
    // Read again when the checks panel asks: the new document is not in place yet.
    model_checks->forget();
    emit model_checks->findingsChanged();
    return dropped;
}

void TableModel::checks_saved()
{
    if (!check_state->checks) return;
    check_state->checks->saved();
    std::vector<wimdesk::VehicleId> equalised;
    for (const auto& e : datatable->equalised) equalised.push_back(e.id);
    announce_marks(equalised);
    findings_changed();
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
    check_state->start_wanted = check_state->asked = false;
    check_state->error = error;
    findings_changed();
    if (datatable && datatable->length() > 0) row_marks->changed(0, static_cast<int>(datatable->length()) - 1, true);
    freeing->free(std::move(replaced));  // the findings of a million vehicles
}

wimdesk::DocumentChecks& TableModel::checks(bool settled) const
{
    CheckState& s = *check_state;
    if (s.checks) return *s.checks;
    document();  // throws when no file is open
    // Beside a task (a sort holds the tree) a whole check would hold the window as long as
    // for a large document.
    if (!settled && (model_tasks->busy() || model_tasks->in_background("check"))) {
        if (!s.waiting) s.waiting = unchecked_checks(s.error);
        if (!s.asked) {
            s.asked = true;
            if (!model_tasks->checking()) {
                s.start_wanted = true;
                // Started once the read that asked has been answered, or once the task has ended.
                QMetaObject::invokeMethod(
                    const_cast<TableModel*>(this), [this] { const_cast<TableModel*>(this)->start_wanted_check(); },
                    Qt::QueuedConnection);
            }
        }
        return *s.waiting;
    }
    QString error;
    auto checked = unchecked_checks(error);
    checked->check_all();
    s.error = error;
    s.checks = std::move(checked);
    s.waiting.reset();
    s.start_wanted = false;
    // Reads before this one were answered without findings (the document was still opening):
    // they hear of the findings as after a check task, once this read has been answered.
    if (std::exchange(s.asked, false))
        QMetaObject::invokeMethod(
            const_cast<TableModel*>(this),
            [this] {
                auto* self = const_cast<TableModel*>(this);
                self->findings_changed();
                if (datatable && datatable->length() > 0)
                    row_marks->changed(0, static_cast<int>(datatable->length()) - 1, true);
            },
            Qt::QueuedConnection);
    return *s.checks;
}

const wimdesk::CheckSettings& TableModel::check_settings() const
{
    CheckState& s = *check_state;
    if (s.checks) return s.checks->settings();
    if (!s.waiting) s.waiting = unchecked_checks(s.error);
    return s.waiting->settings();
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
    findings_changed();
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
    std::vector<int> rows;
    for (wimdesk::VehicleId id : ids)
        if (const auto row = datatable->row_of_vehicle(id)) rows.push_back(static_cast<int>(*row));
    row_marks->changed_rows(std::move(rows), true);
}

const wimdesk::DocumentChecks* TableModel::known_checks() const { return check_state->checks.get(); }

std::set<std::string> TableModel::excluded_checks() const { return check_state->excluded; }
