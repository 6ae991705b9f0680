// What the state files of the state folder cost the window: `open FILE` opens one data file
// through the model (which reads the journals left for it) and prints what it found; `correct
// FILE` leaves a journal of one correction as a crash would; `window
// APP_FOLDER [FILE]` starts the real scene of an application folder (which reads the recent
// files), optionally opens FILE in it, and quits at its first frame after that. Run under
// /usr/bin/time by bench/hostile/journal.sh, which makes the hostile state files; prints
// "gave up" when no frame came within GIVE_UP_S.
#include <QApplication>
#include <QElapsedTimer>
#include <QQmlApplicationEngine>
#include <QQmlContext>
#include <QQuickWindow>
#include <QTimer>

#include <unistd.h>

#include <cstdio>

#include "ModelImageProvider.h"
#include "TableModel.h"
#include "document_load.h"

namespace {

constexpr int GIVE_UP_S = 60;

int open_file(const QString& file)
{
    TableModel model;
    if (!model.update(file)) {
        std::printf("not opened: %s\n", qPrintable(model.lastError()));
        return 1;
    }
    std::printf("opened; %d correction(s) offered, %d journal(s) undecided\n", model.pendingCorrections(),
                model.keptJournals()->undecidedJournals());
    return 0;
}

// One correction, then gone as a crash goes: the journal stays behind for the next opening.
int correct_and_crash(const QString& file)
{
    TableModel model;
    const int note = 23;
    if (!model.update(file) || !model.setData(model.index(0, note), QStringLiteral("checked"))) {
        std::printf("not corrected: %s\n", qPrintable(model.lastError()));
        return 1;
    }
    std::fflush(stdout);
    ::_exit(0);
}

int window(const QString& app_folder, const QString& file)
{
    auto* model = new TableModel(qApp);
    QQmlApplicationEngine engine;
    engine.rootContext()->setContextProperty(QStringLiteral("TableModel"), model);
    engine.addImageProvider(QStringLiteral("ModelImageProvider"), new ModelImageProvider(*model));
    QElapsedTimer clock;
    clock.start();
    engine.load(QUrl::fromLocalFile(app_folder + QStringLiteral("/main.qml")));
    if (engine.rootObjects().isEmpty()) return 1;
    auto* shown = qobject_cast<QQuickWindow*>(engine.rootObjects().first());
    if (!shown) return 1;
    QObject* workspace = shown->findChild<QObject*>(QStringLiteral("workspace"));
    if (!file.isEmpty() && workspace) QMetaObject::invokeMethod(workspace, "openFile", Q_ARG(QVariant, file));
    const auto ready = [&] {
        return file.isEmpty() || (workspace && !workspace->property("busy").toBool() && model->dataLoaded());
    };
    QObject::connect(shown, &QQuickWindow::frameSwapped, qApp, [&] {
        if (!ready()) return;
        std::printf("first frame after %.2f s\n", clock.elapsed() / 1000.0);
        QCoreApplication::exit(0);
    });
    QTimer::singleShot(GIVE_UP_S * 1000, qApp, [] {
        std::printf("gave up: no frame after %d s\n", GIVE_UP_S);
        QCoreApplication::exit(3);
    });
    return QCoreApplication::exec();
}

}  // namespace

int main(int argc, char** argv)
{
    wimdesk::prepare_document_parser();
    QApplication app(argc, argv);
    QCoreApplication::setOrganizationName(QStringLiteral("wimdesk"));
    QCoreApplication::setApplicationName(QStringLiteral("wimdesk"));
    const QStringList args = QCoreApplication::arguments();
    if (args.size() >= 3 && args[1] == QLatin1String("open")) return open_file(args[2]);
    if (args.size() >= 3 && args[1] == QLatin1String("correct")) return correct_and_crash(args[2]);
    if (args.size() >= 3 && args[1] == QLatin1String("window"))
        return window(args[2], args.size() > 3 ? args[3] : QString());
    std::fprintf(stderr, "usage: bench_state_files open|correct FILE.swd | window APP_FOLDER [FILE.swd]\n");
    return 2;
}
