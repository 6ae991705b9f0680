// The long requests: each runs the synchronous call at once for a small document, or the same
// work off the GUI thread with its result put in place as that call puts it.
#include <QFile>

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <memory>
#include <thread>

#include "ModelTasks.h"
#include "TableModel.h"
#include "TableModel_corrections.h"
#include "axis_domains.h"
#include "checks.h"
#include "corrections.h"
#include "error.h"
#include "filter_limits.h"
#include "find.h"
#include "replacing_file.h"
#include "site_health.h"
#include "task_control.h"
#include "utilities.h"

namespace {

std::string local_path(const QString& path) { return QFile::encodeName(path).toStdString(); }

// A whole check of the document as a task's work: progress in vehicles; a cancel ends the task.
void check_in_task(wimdesk::DocumentChecks& checks, wimdesk::TaskControl& control, size_t vehicles)
{
    control.total = vehicles;
    if (!checks.check_all([&](size_t n, size_t) { control.done = n; }, &control.cancel)) throw wimdesk::Cancelled();
}

}  // namespace

Task* ModelTasks::open(const QString& path)
{
    if (!in_background("open")) return at_once("open", [&] { model.update(path); });
    Task* task = model.changing([&]() -> Task* {
        refuse_while_busy();
        auto request = model.open_request(path);
        if (!request) return nullptr;
        // A file that cannot be opened at all is said at once, in the words of the open.
        const int fd = ::open(request->file.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0) throw wimdesk::Error(request->file + ": cannot open: " + std::strerror(errno));
        ::close(fd);
        return start(
            "open", false,
            [request = *request](wimdesk::TaskControl& control) {
                wimdesk::LoadOptions options;
                options.control = &control;
                auto opened = std::make_unique<wimdesk::SWD>(request.file, request.catalogue, options);
                // The time filter asks for them as soon as the document is in place, and the
                // row marks look vehicles up by identity: both read every vehicle.
                opened->kept_recording_days();
                opened->index_vehicles();
                return std::make_shared<std::unique_ptr<wimdesk::SWD>>(std::move(opened));
            },
            // The path as a standard string: what the task held is freed off the GUI thread.
            [this, path = request->path.toStdString(),
             stamp = request->stamp](const std::shared_ptr<std::unique_ptr<wimdesk::SWD>>& opened) {
                model.install_document(std::move(*opened), QString::fromStdString(path), stamp);
            });
    });
    return task ? task : refused("open");
}

Task* ModelTasks::save(const QString& path, bool filtered)
{
    if (!in_background("save"))
        return at_once("save", [&] { path.isEmpty() ? model.save() : model.save_as(path, filtered); });
    Task* task = model.changing([&] {
        refuse_while_busy();
        const wimdesk::SWD& doc = model.document();
        model.refuse_view_only_write();
        const QString name = path.isEmpty() ? model.getOpenedXmlName() : path;
        const size_t total = filtered ? doc.length() : doc.vehicles.size();
        return start(
            "save", true,
            [&doc, target = local_path(name), filtered, total](wimdesk::TaskControl& control) {
                control.total = total;
                wimdesk::write_file_replacing(target, [&](const wimdesk::ChunkSink& sink) {
                    doc.get_swd_generator(
                        [&](std::string_view chunk) {
                            wimdesk::check_cancel(&control);
                            sink(chunk);
                            // One chunk per vehicle, besides the head and the end.
                            if (control.done < control.total) wimdesk::add_done(&control, 1);
                        },
                        filtered);
                });
                // The journal's keys of a million vehicles take a tenth of a second: made here.
                return std::make_shared<wimdesk::SavedFile>(wimdesk::Corrections::file_saved(doc, target, !filtered));
            },
            // The name as a standard string: the result is freed off the GUI thread, where a
            // QString shared with the model's would share an uninstrumented count.
            [this, name = name.toStdString(), filtered](const std::shared_ptr<wimdesk::SavedFile>& made) {
                model.after_save_as(QString::fromStdString(name), filtered, made);
            });
    });
    return task ? task : refused("save");
}

Task* ModelTasks::sort(int column)
{
    if (!in_background("sort")) return at_once("sort", [&] { model.sort(column); });
    Task* task = model.changing([&] {
        refuse_while_busy();
        const std::string path = model.key_path(column);
        const wimdesk::SWD& doc = model.document();
        return start(
            "sort", true,
            [&doc, path](wimdesk::TaskControl& control) {
                return std::make_shared<wimdesk::ViewPlan>(doc.plan_sort(path, &control));
            },
            [this](const std::shared_ptr<wimdesk::ViewPlan>& plan) { model.apply_plan(std::move(*plan)); });
    });
    return task ? task : refused("sort");
}

Task* ModelTasks::filter(const QVariantList& filters, bool reverse, bool onlyFindings)
{
    if (!in_background("filter"))
        return at_once("filter", [&] {
            onlyFindings ? model.filterWithFindings(filters, reverse, true) : model.filter(filters, reverse);
        });
    Task* task = model.changing([&] {
        refuse_while_busy();
        // limits that cannot be read stop the filter before it starts, as in filter()
        const wimdesk::TagLimits limits = wimdesk::filter_limits(TableModel::filter_texts(filters));
        const wimdesk::SWD& doc = model.document();
        if (!onlyFindings)
            return start(
                "filter", true,
                [&doc, limits, reverse](wimdesk::TaskControl& control) {
                    return std::make_shared<wimdesk::ViewPlan>(doc.plan_filter(limits, reverse, &control));
                },
                [this](const std::shared_ptr<wimdesk::ViewPlan>& plan) { model.apply_plan(std::move(*plan)); });
        const wimdesk::DocumentChecks* known = model.known_checks();
        QString unread;
        // The first check, when there was none yet, is made by the task and installed with its view.
        auto made = std::make_shared<std::unique_ptr<wimdesk::DocumentChecks>>(known ? nullptr
                                                                                     : model.unchecked_checks(unread));
        return start(
            "filter", true,
            [&doc, limits, reverse, known, made, excluded = model.excluded_checks()](wimdesk::TaskControl& control) {
                if (*made) {
                    check_in_task(**made, control, doc.vehicles.size());
                    control.done = 0;
                }
                const wimdesk::DocumentChecks& checks = known ? *known : **made;
                auto plan = std::make_shared<wimdesk::ViewPlan>(doc.plan_filter(limits, reverse, &control));
                plan->view = checks.with_findings(plan->view, excluded, &control);
                return plan;
            },
            // The settings' error as a standard string: what the task held is freed off the GUI thread.
            [this, made, error = unread.toStdString()](const std::shared_ptr<wimdesk::ViewPlan>& plan) {
                if (*made) model.install_checks(std::move(*made), QString::fromStdString(error));
                model.apply_plan(std::move(*plan));
            });
    });
    return task ? task : refused("filter");
}

Task* ModelTasks::check()
{
    if (!in_background("check"))
        return at_once("check", [&] {
            model.changing([&] {
                QString error;
                auto made = model.unchecked_checks(error);
                made->check_all();
                model.install_checks(std::move(made), error);
            });
        });
    Task* task = model.changing([&] {
        refuse_while_busy();
        const size_t total = model.document().vehicles.size();
        QString unread;
        auto made = std::make_shared<std::unique_ptr<wimdesk::DocumentChecks>>(model.unchecked_checks(unread));
        return start(
            "check", true,
            [made, total](wimdesk::TaskControl& control) {
                check_in_task(**made, control, total);
                return made;
            },
            [this,
             error = unread.toStdString()](const std::shared_ptr<std::unique_ptr<wimdesk::DocumentChecks>>& checked) {
                model.install_checks(std::move(*checked), QString::fromStdString(error));
            });
    });
    return task ? task : refused("check");
}

Task* ModelTasks::chartData(const QString& keyX, const QString& keyY, const QString& lane, double xMin, double xMax,
                            double yMin, double yMax, int columns, int rows)
{
    if (!in_background("chart"))
        return at_once("chart", [&] { model.chartGrid(keyX, keyY, lane, xMin, xMax, yMin, yMax, columns, rows); });
    // Chart data is read, not changed: an earlier message stays until the task says otherwise.
    Task* task = model.guarded([&] {
        refuse_while_busy();
        const auto request = TableModel::chart_request(keyX, keyY, lane, xMin, xMax, yMin, yMax, columns, rows);
        const wimdesk::SWD& doc = model.document();
        wimdesk::check_chart_request(request);
        return start(
            "chart", true,
            [&doc, request](wimdesk::TaskControl& control) {
                // The chart's axes need them too: read beside the points (a walk in one pass),
                // not on the GUI thread, and stopped by the same Cancel. A document without
                // them has its axes from the data.
                std::thread domains([&doc, &control] {
                    try {
                        doc.kept_axis_domains(&control);
                    } catch (...) {}
                });
                std::shared_ptr<wimdesk::ChartGrid> grid;
                try {
                    grid = std::make_shared<wimdesk::ChartGrid>(doc.chart_grid(request, &control));
                } catch (...) {
                    domains.join();
                    throw;
                }
                domains.join();
                return grid;
            },
            // The points and the grid stay in the document for chartGrid.
            [](const std::shared_ptr<wimdesk::ChartGrid>&) {});
    });
    return task ? task : refused("chart");
}

Task* ModelTasks::siteHealth()
{
    if (!in_background("health")) return at_once("health", [&] { model.siteHealth(); });
    // Site health is read, not changed: an earlier message stays until the task says otherwise.
    Task* task = model.guarded([&] {
        refuse_while_busy();
        const wimdesk::SWD& doc = model.document();
        const wimdesk::SiteHealthSettings settings = model.checks().settings().site;
        return start(
            "health", true,
            [&doc, settings](wimdesk::TaskControl& control) {
                control.total = doc.vehicles.size();
                return std::make_shared<wimdesk::SiteHealth>(doc.kept_site_health(settings, &control));
            },
            // Kept in the document for siteHealth.
            [](const std::shared_ptr<wimdesk::SiteHealth>&) {});
    });
    return task ? task : refused("health");
}

Task* ModelTasks::find(const QString& text)
{
    if (!in_background("find"))
        return at_once("find", [&] {
            model.guarded([&] { model.found = wimdesk::find_rows(model.document(), text.toStdString()); });
        });
    // A find reads: an earlier message stays until the task says otherwise.
    Task* task = model.guarded([&] {
        refuse_while_busy();
        const wimdesk::SWD& doc = model.document();
        model.found.clear();
        return start(
            "find", true,
            [&doc, needle = text.toStdString()](wimdesk::TaskControl& control) {
                control.total = doc.length();
                return std::make_shared<std::vector<long long>>(wimdesk::find_rows(doc, needle, &control));
            },
            [this](const std::shared_ptr<std::vector<long long>>& rows) { model.found = std::move(*rows); });
    });
    return task ? task : refused("find");
}
