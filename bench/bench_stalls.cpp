// How long each operation of the window holds the event loop: drives TableModel on one SWD file
// as the scene does, while a 10 ms timer records the longest gap between its ticks. Prints
// "name longest_gap_ms wall_ms" lines for bench_stalls.sh.
//
// usage: bench_stalls FILE.swd (vehicle_classes.conf beside it); saves into a temporary folder
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <QTimer>

#include <cmath>
#include <cstdio>
#include <functional>

#include "TableModel.h"
#include "document_load.h"
#include "event_loop_watch.h"

namespace {

constexpr int TICK_MS = EventLoopWatch::TICK_MS;
constexpr int PAGE_ROWS = 40;  // about what a full-height table shows
constexpr int COLUMNS = 24;

using Watch = EventLoopWatch;

// One operation: `start` runs from the event loop; a background task (start returns true and
// `background` is set) is waited for, then `after` does what the scene does with the result.
// A few ticks after the end make sure the last block of the loop is counted.
// The task the last start asked for: its end ends the measure.
Task* asked = nullptr;
bool ask(Task* task)
{
    asked = task;
    return task->running();
}

void measure(Watch& watch, TableModel& model, const char* name, const std::function<bool()>& start,
             bool background = false, const std::function<void()>& after = {})
{
    // A task the model started by itself (the check after a large open) ends first.
    while (model.tasks()->busy()) QCoreApplication::processEvents(QEventLoop::AllEvents, TICK_MS);
    QEventLoop loop;
    bool waiting = false;
    auto finish = [&] {
        if (after) after();
        QTimer::singleShot(5 * TICK_MS, &loop, &QEventLoop::quit);
    };
    qint64 begun = 0;
    QTimer::singleShot(5 * TICK_MS, &loop, [&] {
        watch.reset();
        begun = watch.now();
        asked = nullptr;
        const bool started = start();
        waiting = background && started;
        if (waiting)
            QObject::connect(asked, &Task::finished, &loop, [&, name](bool ok, bool, const QString& message) {
                if (!ok) std::fprintf(stderr, "%s: %s\n", name, qPrintable(message));
                finish();
            });
        if (background && !started) std::fprintf(stderr, "%s: not started: %s\n", name, qPrintable(model.lastError()));
        if (!waiting) finish();
    });
    loop.exec();
    std::printf("%s %.1f %.1f\n", name, watch.longest_ms(), watch.since_ms(begun) - 5 * TICK_MS);
    std::fflush(stdout);
}

// The cells of a page of rows, their marks and the selected vehicle's details, as the table
// and the details pane read them after a change of the view.
void read_page(TableModel& model, int first)
{
    const int rows = model.rowCount();
    for (int row = first; row < std::min(rows, first + PAGE_ROWS); ++row) {
        for (int column = 0; column < COLUMNS; ++column) model.data(model.index(row, column), Qt::DisplayRole);
        model.rowMarks(row);
    }
}

void read_details(TableModel& model)
{
    const int row = model.getSelectedRow();
    for (const char* key : {"wim/ts", "wim/gvw", "wim/cls", "wim/lane", "wim/v", "anpr/lp", "other/pb/note"})
        model.getDataBykey(QString::fromLatin1(key));
    model.positionInFile(row);
    model.findings(row);
    model.schematicError(row);
    model.getAxleDistances();
    model.data(model.index(row, 0), TableModel::SchemaRole);
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: bench_stalls FILE.swd\n");
        return 2;
    }
    wimdesk::prepare_document_parser();
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const QString file = QFile::decodeName(argv[1]);
    const QTemporaryDir scratch;
    const QString copy = scratch.filePath(QStringLiteral("saved.swd"));
    Watch watch;
    TableModel model;
    // Everything but the checks in the background, as the window does for a large document.
    for (const char* kind : {"open", "save", "sort", "filter", "chart", "health", "find"})
        model.tasks()->setBackgroundFrom(QLatin1String(kind), 0);
    const double none = std::nan("");

    // What the scene does when a document arrives: the selection, the page, the recording days
    // of the time filter and the list of checks.
    auto arrived = [&] {
        model.setSelectedRow(0);
        read_page(model, 0);
        read_details(model);
    };
    measure(
        watch, model, "open (first document)", [&] { return ask(model.tasks()->open(file)); }, true, arrived);
    measure(watch, model, "recording days (time filter)", [&] {
        model.getAllUniqueDates();
        return true;
    });
    measure(watch, model, "page of cells", [&] {
        read_page(model, 0);
        return true;
    });
    measure(watch, model, "page of cells, far down", [&] {
        read_page(model, model.rowCount() / 2);
        return true;
    });
    measure(watch, model, "selection changes (10)", [&] {
        for (int i = 1; i <= 10; ++i) {
            model.setSelectedRow(i * model.rowCount() / 11);
            read_details(model);
        }
        return true;
    });
    measure(
        watch, model, "checks (background)", [&] { return ask(model.tasks()->check()); }, true);
    measure(watch, model, "check list", [&] {
        model.checkList();
        return true;
    });
    measure(watch, model, "site health (synchronous call)", [&] {
        model.health()->siteHealth();
        return true;
    });
    measure(watch, model, "next finding (F3), both ways", [&] {
        model.nextFinding(0, false);
        model.nextFinding(0, true);
        model.nextFinding(model.rowCount() - 1, false);
        return true;
    });
    measure(watch, model, "a vehicle's row (a chart mark clicked)", [&] {
        model.rowOfVehicle(model.vehicleIdOfRow(model.rowCount() - 1));
        return true;
    });
    measure(
        watch, model, "sort (background, gross weight)", [&] { return ask(model.tasks()->sort(7)); }, true,
        [&] { read_page(model, 0); });
    measure(
        watch, model, "sort again (reversed)", [&] { return ask(model.tasks()->sort(7)); }, true,
        [&] { read_page(model, 0); });
    QVariantList limits;
    for (int i = 0; i < 2 * COLUMNS; ++i) limits << QString();
    limits[2 * 7] = QStringLiteral("10");
    limits[2 * 7 + 1] = QStringLiteral("30");
    measure(
        watch, model, "filter (background, gross weight)",
        [&] { return ask(model.tasks()->filter(limits, false, false)); }, true, [&] { read_page(model, 0); });
    QVariantList no_limits;
    for (int i = 0; i < 2 * COLUMNS; ++i) no_limits << QString();
    measure(
        watch, model, "filter cleared (background)",
        [&] { return ask(model.tasks()->filter(no_limits, false, false)); }, true, [&] { read_page(model, 0); });
    measure(watch, model, "filter cleared (with findings, as Clear)", [&] {
        model.filterWithFindings(no_limits, false, false);
        read_page(model, 0);
        return true;
    });
    measure(watch, model, "filter: only vehicles with findings", [&] {
        model.filterWithFindings(no_limits, false, true);
        read_page(model, 0);
        return true;
    });
    measure(
        watch, model, "filter: only vehicles with findings (background)",
        [&] { return ask(model.tasks()->filter(no_limits, false, true)); }, true, [&] { read_page(model, 0); });
    measure(watch, model, "filter cleared again (with findings)", [&] {
        model.filterWithFindings(no_limits, false, false);
        read_page(model, 0);
        return true;
    });
    measure(watch, model, "find (Ctrl+F, a plate: few matches)", [&] {
        model.findRows(QStringLiteral("zz9"));
        return true;
    });
    measure(watch, model, "find (Ctrl+F, a day: many matches)", [&] {
        model.findRows(QStringLiteral("2"));
        return true;
    });
    measure(
        watch, model, "find (background, a plate)", [&] { return ask(model.tasks()->find(QStringLiteral("zz9"))); },
        true, [&] { model.nextFound(0, false); });
    measure(
        watch, model, "find (background, a day)", [&] { return ask(model.tasks()->find(QStringLiteral("2"))); }, true,
        [&] {
            model.foundIndex(model.nextFound(0, false));
            model.foundCount();
        });
    const QString time = QStringLiteral("wim/ts"), gvw = QStringLiteral("wim/gvw"), all = QStringLiteral("All");
    measure(
        watch, model, "chart grid (background, as the Chart tab)",
        [&] { return ask(model.tasks()->chartData(time, gvw, all, none, none, none, none, 800, 400)); }, true,
        [&] { model.chart()->chartGrid(time, gvw, all, none, none, none, none, 800, 400); });
    measure(watch, model, "chart grid (kept)", [&] {
        model.chart()->chartGrid(time, gvw, all, none, none, none, none, 800, 400);
        return true;
    });
    measure(watch, model, "chart axes domains", [&] {
        model.getAxesDomains();
        return true;
    });
    measure(watch, model, "edit a cell", [&] {
        model.setData(model.index(1, 3), QStringLiteral("55"), Qt::EditRole);
        return true;
    });
    measure(watch, model, "undo", [&] { return model.undo(); });
    measure(watch, model, "divide a vehicle", [&] {
        for (int row = 0; row < std::min(model.rowCount(), 50); ++row) {
            model.setSelectedRow(row);
            model.divideVehicle(5.0);
            if (model.lastError().isEmpty()) return true;
        }
        return false;
    });
    measure(watch, model, "undo the division", [&] { return model.undo(); });
    measure(watch, model, "redo the division", [&] { return model.redo(); });
    measure(watch, model, "undo it again", [&] { return model.undo(); });
    // The tab's way on a large document: read in the background, then answered from what is kept.
    measure(
        watch, model, "site health (background, as the tab)", [&] { return ask(model.tasks()->siteHealth()); }, true,
        [&] { model.health()->siteHealth(); });
    measure(watch, model, "site health (kept)", [&] {
        model.health()->siteHealth();
        return true;
    });
    measure(
        watch, model, "save (background)", [&] { return ask(model.tasks()->save(copy, false)); }, true);
    measure(
        watch, model, "open (replacing a document)", [&] { return ask(model.tasks()->open(file)); }, true, arrived);
    measure(watch, model, "leave the document at exit", [&] {
        model.leaveDocumentAtExit();
        return true;
    });
    QFile::remove(copy);
    std::fflush(stdout);
    QDir(scratch.path()).removeRecursively();
    // As the application ends: the tree goes with the process.
    std::_Exit(0);
}
