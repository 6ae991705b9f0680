// Long work off the GUI thread: one task at a time, with progress, Cancel and the result put in
// place on the GUI thread exactly as the synchronous call puts it.
#include <QFile>
#include <QLocale>
#include <QPointer>
#include <QTimer>

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <memory>
#include <thread>

#include "TableModel.h"
#include "TableModel_corrections.h"
#include "axis_domains.h"
#include "checks.h"
#include "corrections.h"
#include "error.h"
#include "filter_limits.h"
#include "find.h"
#include "free_later.h"
#include "hold_point.h"
#include "leave_at_exit.h"
#include "replacing_file.h"
#include "site_health.h"
#include "task_control.h"
#include "utilities.h"

namespace {

constexpr int PROGRESS_MS = 100;

std::string local_path(const QString& path) { return QFile::encodeName(path).toStdString(); }

// A whole check of the document as a task's work: progress in vehicles; a cancel ends the task.
void check_in_task(wimdesk::DocumentChecks& checks, wimdesk::TaskControl& control, size_t vehicles)
{
    control.total = vehicles;
    if (!checks.check_all([&](size_t n, size_t) { control.done = n; }, &control.cancel)) throw wimdesk::Cancelled();
}

}  // namespace

struct TableModel::Background {
    QString verb;  // "Opening", "Saving", "Sorting", "Filtering", "Finding"
    // Where a test may hold the worker (hold_point.h): the verb in small letters before the work,
    // and with " done" after it, the result not yet taken.
    std::string point, point_done;
    bool reads_tree = true;  // the task reads the open document (an open builds a new one)
    bool counts_bytes = false;
    wimdesk::TaskControl control;
    std::thread worker;
    QTimer timer;
    std::function<void()> apply;  // on the GUI thread once the worker is done; throws on failure
    std::string failure;
    bool cancelled = false;
    size_t last_done = SIZE_MAX;

    ~Background()
    {
        control.cancel = true;
        if (worker.joinable()) worker.join();
    }
};

void TableModel::BackgroundEnd::operator()(Background* task) const { delete task; }

// Busy until backgroundFinished: the scene waits for it rather than start a task in a notice
// of the result being put in place.
bool TableModel::busy() const { return background != nullptr || !finishing.isEmpty(); }

bool TableModel::checking() const { return background && background->verb == QLatin1String("Checking"); }

void TableModel::refuse_while_reading() const
{
    if (background && background->reads_tree)
        throw wimdesk::Error("Wait until " + background->verb.toLower().toStdString() + " is done",
                             "a task reads the document; cancel it to go on at once");
}

void TableModel::refuse_while_busy() const
{
    if (!finishing.isEmpty())
        throw wimdesk::Error("Wait until " + finishing.toLower().toStdString() + " is done",
                             "a task is putting its result in place; start the next one when it has ended");
    if (background)
        throw wimdesk::Error("Wait until " + background->verb.toLower().toStdString() + " is done",
                             "one task runs at a time; cancel it to go on at once");
}

QString TableModel::backgroundText() const
{
    if (!background) return {};
    const QLocale locale;
    const auto& c = background->control;
    const auto done = static_cast<qlonglong>(c.done.load()), total = static_cast<qlonglong>(c.total.load());
    if (background->counts_bytes) {
        const QString read = locale.toString(static_cast<qlonglong>(c.items.load()));
        return QStringLiteral("%1: %2 vehicles read (%3 of %4 MB)")
            .arg(background->verb, read, locale.toString(done >> 20), locale.toString(total >> 20));
    }
    if (total == 0) return background->verb + QStringLiteral("…");
    return QStringLiteral("%1: %2 of %3 vehicles").arg(background->verb, locale.toString(done), locale.toString(total));
}

template <typename Work, typename Finish>
bool TableModel::start_background(const QString& verb, bool reads_tree, Work&& work, Finish&& finish)
{
    refuse_while_busy();
    std::unique_ptr<Background, BackgroundEnd> task(new Background);
    task->verb = verb;
    task->point = verb.toLower().toStdString();
    task->point_done = task->point + " done";
    task->reads_tree = reads_tree;
    task->counts_bytes = !reads_tree;
    Background* b = task.get();
    b->timer.setInterval(PROGRESS_MS);
    connect(&b->timer, &QTimer::timeout, this, [this, b] {
        const size_t done = b->control.done.load();
        if (done == b->last_done) return;
        b->last_done = done;
        emit backgroundProgress(static_cast<qint64>(done), static_cast<qint64>(b->control.total.load()));
    });
    background = std::move(task);
    b->timer.start();
    QPointer<TableModel> self(this);
    // The worker owns what it makes until the GUI thread takes it in finish_background().
    b->worker =
        std::thread([self, b, work = std::forward<Work>(work), finish = std::forward<Finish>(finish)]() mutable {
            try {
                wimdesk::pass_point(b->point.c_str());
                auto result = work(b->control);
                wimdesk::pass_point(b->point_done.c_str());
                // A result nobody will take is dropped here, not on the GUI thread (a tree of a
                // million vehicles takes a second to free).
                if (b->control.cancel) throw wimdesk::Cancelled();
                b->apply = [result, finish]() mutable { finish(result); };
            } catch (const wimdesk::Cancelled&) {
                b->cancelled = true;
            } catch (const std::exception& e) {
                b->failure = e.what();
            } catch (...) {
                b->failure = "Unexpected failure";
            }
            QMetaObject::invokeMethod(
                self.data(), [self] { self->finish_background(); }, Qt::QueuedConnection);
        });
    emit busyChanged();
    emit backgroundProgress(0, static_cast<qint64>(b->control.total.load()));
    return true;
}

void TableModel::finish_background()
{
    if (!background) return;
    std::unique_ptr<Background, BackgroundEnd> task = std::move(background);
    task->worker.join();
    task->timer.stop();
    bool ok = false;
    if (task->cancelled || task->control.cancel) {
        note_silent_failure(task->verb + QStringLiteral(" cancelled"));
    } else if (!task->failure.empty()) {
        report_failure(task->failure.c_str());
    } else {
        finishing = task->verb;
        ok = guarded([&] {
            task->apply();
            return true;
        });
        finishing.clear();
    }
    // What a cancelled task made (a new document that came too late) is freed off the GUI thread.
    try {
        freeing->free(std::move(task->apply));
    } catch (const std::exception&) {
        // no memory or thread to free it elsewhere: freed here, with the task
    }
    task.reset();
    emit busyChanged();
    emit backgroundFinished(ok);
}

void TableModel::cancelBackground()
{
    if (background) background->control.cancel = true;
}

bool TableModel::openInBackground(const QString& path)
{
    return changing([&] {
        refuse_while_busy();
        auto request = open_request(path);
        if (!request) return false;
        // A file that cannot be opened at all is said at once, in the words of the open.
        const int fd = ::open(request->file.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0) throw wimdesk::Error(request->file + ": cannot open: " + std::strerror(errno));
        ::close(fd);
        return start_background(
            QStringLiteral("Opening"), false,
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
            [this, path = request->path,
             stamp = request->stamp](const std::shared_ptr<std::unique_ptr<wimdesk::SWD>>& opened) {
                install_document(std::move(*opened), path, stamp);
            });
    });
}

bool TableModel::saveInBackground(const QString& path, bool filtered)
{
    return changing([&] {
        refuse_while_busy();
        const wimdesk::SWD& doc = document();
        refuse_view_only_write();
        const size_t total = filtered ? doc.length() : doc.vehicles.size();
        return start_background(
            QStringLiteral("Saving"), true,
            [&doc, target = local_path(path), filtered, total](wimdesk::TaskControl& control) {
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
            [this, name = path.toStdString(), filtered](const std::shared_ptr<wimdesk::SavedFile>& made) {
                after_save_as(QString::fromStdString(name), filtered, made);
            });
    });
}

bool TableModel::sortInBackground(int column)
{
    return changing([&] {
        refuse_while_busy();
        const std::string path = key_path(column);
        const wimdesk::SWD& doc = document();
        return start_background(
            QStringLiteral("Sorting"), true,
            [&doc, path](wimdesk::TaskControl& control) {
                return std::make_shared<wimdesk::ViewPlan>(doc.plan_sort(path, &control));
            },
            [this](const std::shared_ptr<wimdesk::ViewPlan>& plan) { apply_plan(std::move(*plan)); });
    });
}

bool TableModel::filterInBackground(const QVariantList& filters, bool reverse)
{
    return changing([&] {
        refuse_while_busy();
        // limits that cannot be read stop the filter before it starts, as in filter()
        const wimdesk::TagLimits limits = wimdesk::filter_limits(filter_texts(filters));
        const wimdesk::SWD& doc = document();
        return start_background(
            QStringLiteral("Filtering"), true,
            [&doc, limits, reverse](wimdesk::TaskControl& control) {
                return std::make_shared<wimdesk::ViewPlan>(doc.plan_filter(limits, reverse, &control));
            },
            [this](const std::shared_ptr<wimdesk::ViewPlan>& plan) { apply_plan(std::move(*plan)); });
    });
}

bool TableModel::filterWithFindingsInBackground(const QVariantList& filters, bool reverse, bool onlyFindings)
{
    if (!onlyFindings) return filterInBackground(filters, reverse);
    return changing([&] {
        refuse_while_busy();
        const wimdesk::TagLimits limits = wimdesk::filter_limits(filter_texts(filters));
        const wimdesk::SWD& doc = document();
        const wimdesk::DocumentChecks* known = known_checks();
        auto error = std::make_shared<QString>();
        // The first check, when there was none yet, is made by the task and installed with its view.
        auto made =
            std::make_shared<std::unique_ptr<wimdesk::DocumentChecks>>(known ? nullptr : unchecked_checks(*error));
        return start_background(
            QStringLiteral("Filtering"), true,
            [&doc, limits, reverse, known, made, excluded = excluded_checks()](wimdesk::TaskControl& control) {
                if (*made) {
                    check_in_task(**made, control, doc.vehicles.size());
                    control.done = 0;
                }
                const wimdesk::DocumentChecks& checks = known ? *known : **made;
                auto plan = std::make_shared<wimdesk::ViewPlan>(doc.plan_filter(limits, reverse, &control));
                plan->view = checks.with_findings(plan->view, excluded, &control);
                return plan;
            },
            [this, made, error](const std::shared_ptr<wimdesk::ViewPlan>& plan) {
                if (*made) install_checks(std::move(*made), *error);
                apply_plan(std::move(*plan));
            });
    });
}

bool TableModel::checksInBackground()
{
    return changing([&] {
        refuse_while_busy();
        const size_t total = document().vehicles.size();
        auto error = std::make_shared<QString>();
        auto made = std::make_shared<std::unique_ptr<wimdesk::DocumentChecks>>(unchecked_checks(*error));
        return start_background(
            QStringLiteral("Checking"), true,
            [made, total](wimdesk::TaskControl& control) {
                check_in_task(**made, control, total);
                return made;
            },
            [this, error](const std::shared_ptr<std::unique_ptr<wimdesk::DocumentChecks>>& checked) {
                install_checks(std::move(*checked), *error);
            });
    });
}

bool TableModel::chartGridInBackground(const QString& keyX, const QString& keyY, const QString& lane, double xMin,
                                       double xMax, double yMin, double yMax, int columns, int rows)
{
    // Chart data is read, not changed: an earlier message stays until the task says otherwise.
    return guarded([&] {
        refuse_while_busy();
        const auto request = chart_request(keyX, keyY, lane, xMin, xMax, yMin, yMax, columns, rows);
        const wimdesk::SWD& doc = document();
        wimdesk::check_chart_request(request);
        return start_background(
            QStringLiteral("Reading chart data"), true,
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
}

bool TableModel::findInBackground(const QString& text)
{
    // A find reads: an earlier message stays until the task says otherwise.
    return guarded([&] {
        refuse_while_busy();
        const wimdesk::SWD& doc = document();
        found.clear();
        return start_background(
            QStringLiteral("Finding"), true,
            [&doc, needle = text.toStdString()](wimdesk::TaskControl& control) {
                control.total = doc.length();
                return std::make_shared<std::vector<long long>>(wimdesk::find_rows(doc, needle, &control));
            },
            [this](const std::shared_ptr<std::vector<long long>>& rows) { found = std::move(*rows); });
    });
}

void TableModel::leaveDocumentAtExit()
{
    cancelBackground();
    background.reset();
    safety.reset();
#ifdef WIMDESK_FREE_AT_EXIT
    freeing->wait();
#else
    freeing->abandon();  // a document still being freed goes with the process
#endif
    wimdesk::leave_at_exit(datatable);
}

bool TableModel::siteHealthInBackground()
{
    // Site health is read, not changed: an earlier message stays until the task says otherwise.
    return guarded([&] {
        refuse_while_busy();
        const wimdesk::SWD& doc = document();
        const wimdesk::SiteHealthSettings settings = check_settings().site;
        return start_background(
            QStringLiteral("Reading site health"), true,
            [&doc, settings](wimdesk::TaskControl& control) {
                control.total = doc.vehicles.size();
                return std::make_shared<wimdesk::SiteHealth>(doc.kept_site_health(settings, &control));
            },
            // Kept in the document for siteHealth.
            [](const std::shared_ptr<wimdesk::SiteHealth>&) {});
    });
}
