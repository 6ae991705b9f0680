// The long requests: each runs the synchronous call at once for a small document, or the same
// work off the GUI thread with its result put in place as that call puts it.
#include <QFile>

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <memory>
#include <optional>
#include <thread>
#include <vector>

#include "ModelTasks.h"
#include "TableModel.h"
#include "TableModel_corrections.h"
#include "axis_domains.h"
#include "chart_cache.h"
#include "checks.h"
#include "corrections.h"
#include "error.h"
#include "filter_limits.h"
#include "find.h"
#include "recording_days.h"
#include "replacing_file.h"
#include "site_health.h"
#include "task_control.h"
#include "utilities.h"

namespace {

std::string local_path(const QString& path) { return QFile::encodeName(path).toStdString(); }

// What the open, chart and site-health tasks read, kept by the model once the task's result is taken.
struct OpenedDocument {
    std::unique_ptr<wimdesk::SWD> doc;
    std::vector<wimdesk::DateTime> days;
};
struct ChartRead {
    wimdesk::ChartData chart;
    std::optional<wimdesk::AxisDomains> domains;
};
struct KeptHealth {
    std::uint64_t revision = 0;
    wimdesk::SiteHealthSettings settings;
    wimdesk::SiteHealth health;
};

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
                options.cut_off_in_words = true;
                auto opened = std::make_shared<OpenedDocument>();
                opened->doc = std::make_unique<wimdesk::SWD>(request.file, request.catalogue, options);
                // The time filter asks for them as soon as the document is in place, and the
                // row marks look vehicles up by identity: both read every vehicle.
                opened->days = wimdesk::recording_days(*opened->doc);
                opened->doc->index_vehicles();
                return opened;
            },
            // The path as a standard string: what the task held is freed off the GUI thread.
            [this, path = request->path.toStdString(),
             stamp = request->stamp](const std::shared_ptr<OpenedDocument>& opened) {
                const std::uint64_t revision = opened->doc->revision();
                model.install_document(std::move(opened->doc), QString::fromStdString(path), stamp);
                model.recording_day_cache.keep(revision, std::move(opened->days));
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
            [&doc, path, keys = &model.sort_key_cache](wimdesk::TaskControl& control) {
                return std::make_shared<wimdesk::ViewPlan>(doc.plan_sort(path, &control, keys));
            },
            [this](const std::shared_ptr<wimdesk::ViewPlan>& plan) { model.apply_plan(std::move(*plan)); });
    });
    return task ? task : refused("sort");
}

Task* ModelTasks::filter(const QVariantList& filters, bool reverse, bool onlyFindings)
{
    if (!in_background("filter"))
        return at_once("filter", [&] {
            onlyFindings ? model.modelChecks()->filterWithFindings(filters, reverse, true)
                         : model.filter(filters, reverse);
        });
    Task* task = model.changing([&] {
        refuse_while_busy();
        // limits that cannot be read stop the filter before it starts, as in filter()
        const wimdesk::TagLimits limits = wimdesk::filter_limits(TableModel::filter_texts(filters));
        const wimdesk::SWD& doc = model.document();
        if (!onlyFindings)
            return start(
                "filter", true,
                [&doc, limits, reverse, keys = &model.sort_key_cache](wimdesk::TaskControl& control) {
                    return std::make_shared<wimdesk::ViewPlan>(doc.plan_filter(limits, reverse, &control, keys));
                },
                [this](const std::shared_ptr<wimdesk::ViewPlan>& plan) { model.apply_plan(std::move(*plan)); });
        const wimdesk::DocumentChecks* known = model.known_checks();
        QString unread;
        // The first check, when there was none yet, is made by the task and installed with its view.
        auto made = std::make_shared<std::unique_ptr<wimdesk::DocumentChecks>>(known ? nullptr
                                                                                     : model.unchecked_checks(unread));
        return start(
            "filter", true,
            [&doc, limits, reverse, known, made, excluded = model.excluded_checks(),
             keys = &model.sort_key_cache](wimdesk::TaskControl& control) {
                if (*made) {
                    check_in_task(**made, control, doc.vehicles.size());
                    control.done = 0;
                }
                const wimdesk::DocumentChecks& checks = known ? *known : **made;
                auto plan = std::make_shared<wimdesk::ViewPlan>(doc.plan_filter(limits, reverse, &control, keys));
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
        return at_once("chart",
                       [&] { model.chart()->chartGrid(keyX, keyY, lane, xMin, xMax, yMin, yMax, columns, rows); });
    // Chart data is read, not changed: an earlier message stays until the task says otherwise.
    Task* task = model.guarded([&] {
        refuse_while_busy();
        const auto request = ModelChart::chart_request(keyX, keyY, lane, xMin, xMax, yMin, yMax, columns, rows);
        const wimdesk::SWD& doc = model.document();
        wimdesk::check_chart_request(request);
        return start(
            "chart", true,
            [&doc, request, cache = &model.chart_cache,
             domains_cache = &model.axis_domain_cache](wimdesk::TaskControl& control) {
                auto read = std::make_shared<ChartRead>();
                // The chart's axes need them too: read beside the points (a walk in one pass),
                // not on the GUI thread, and stopped by the same Cancel. A document without
                // them has its axes from the data.
                std::thread domains([&doc, &control, &read, domains_cache] {
                    try {
                        read->domains = domains_cache->read(doc, &control);
                    } catch (...) {}
                });
                try {
                    read->chart = cache->read(doc, request, &control);
                } catch (...) {
                    domains.join();
                    throw;
                }
                domains.join();
                return read;
            },
            // Kept for chart.chartGrid only now: a cancelled task keeps nothing.
            [this](const std::shared_ptr<ChartRead>& read) {
                model.chart_cache.keep(read->chart);
                if (read->domains) model.axis_domain_cache.keep(read->chart.revision, *read->domains);
            });
    });
    return task ? task : refused("chart");
}

Task* ModelTasks::siteHealth()
{
    if (!in_background("health")) return at_once("health", [&] { model.health()->siteHealth(); });
    // Site health is read, not changed: an earlier message stays until the task says otherwise.
    Task* task = model.guarded([&] {
        refuse_while_busy();
        const wimdesk::SWD& doc = model.document();
        const wimdesk::SiteHealthSettings settings = model.check_settings().site;
        return start(
            "health", true,
            [&doc, settings, revision = doc.revision(),
             cache = &model.site_health_cache](wimdesk::TaskControl& control) {
                control.total = doc.vehicles.size();
                return std::make_shared<KeptHealth>(
                    KeptHealth{revision, settings, cache->read(doc, settings, &control)});
            },
            // Kept for health.siteHealth only now: a cancelled task keeps nothing.
            [this](const std::shared_ptr<KeptHealth>& read) {
                model.site_health_cache.keep(read->revision, read->settings, std::move(read->health));
            });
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
