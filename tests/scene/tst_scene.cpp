// Runs the scene's Qt Quick tests against the real table model and image provider.
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QQmlContext>
#include <QQmlEngine>
#include <QTemporaryDir>
#include <QtQuickTest>

#include <memory>

#include "ModelImageProvider.h"
#include "TableModel.h"
#include "checks.h"
#include "point_latch.h"
#include "replacing_file.h"
#include "utilities.h"

// Fresh copies of the fixture files, so that tests may edit and save without touching them.
class Fixtures : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    // Copies the data file (and, unless told otherwise, its catalogue) into a folder of its own
    // and returns the copy's path.
    Q_INVOKABLE QString freshCopy(bool withCatalogue = true)
    {
        const QString folder = dir.path() + QStringLiteral("/copy%1").arg(++copies);
        QDir().mkpath(folder);
        const QString source = QStringLiteral(WIMDESK_SCENE_FIXTURES);
        QFile::copy(source + "/week.swd", folder + "/week.swd");
        if (withCatalogue) QFile::copy(source + "/vehicle_classes.conf", folder + "/vehicle_classes.conf");
        return folder + "/week.swd";
    }

    // A copy of the bundled sample and its catalogue in a folder of its own.
    Q_INVOKABLE QString sampleCopy()
    {
        const QString folder = dir.path() + QStringLiteral("/sample%1").arg(++copies);
        QDir().mkpath(folder);
        const QString source = QStringLiteral(WIMDESK_EXAMPLES);
        QFile::copy(source + "/sample.swd", folder + "/sample.swd");
        QFile::copy(source + "/vehicle_classes.conf", folder + "/vehicle_classes.conf");
        QFile(folder + "/sample.swd").setPermissions(QFile::ReadOwner | QFile::WriteOwner);
        return folder + "/sample.swd";
    }

    // The file at path with every correction of the named checks made by the document's own
    // operations, written to out.
    Q_INVOKABLE bool correctedByOperations(const QString& path, const QStringList& checkIds, const QString& out)
    {
        const std::string file = path.toStdString();
        wimdesk::SWD doc(file, file.substr(0, file.rfind('/')) + "/vehicle_classes.conf");
        wimdesk::DocumentChecks checks(doc, {});
        checks.check_all();
        for (long long row = 0; row < static_cast<long long>(doc.length()); ++row)
            for (const wimdesk::Finding& f : checks.findings(doc.vehicle_id(row)))
                if (checkIds.contains(QString::fromStdString(f.check)) &&
                    f.suggestion.kind != wimdesk::Suggestion::Kind::none) {
                    wimdesk::apply_suggestion(doc, row, f.suggestion);
                    break;
                }
        wimdesk::write_file_replacing(out.toStdString(),
                                      [&](const wimdesk::ChunkSink& sink) { doc.get_swd_generator(sink, false); });
        return true;
    }

    // The sample copied into a folder of its own and corrected there by `swdtool fix` (beside
    // the runner) into fixed.swd with its log fix.jsonl; gives the folder, "" when fix failed.
    Q_INVOKABLE QString fixedSample(const QString& only)
    {
        const QString folder = QFileInfo(sampleCopy()).absolutePath();
        QProcess fix;
        fix.start(QCoreApplication::applicationDirPath() + "/swdtool",
                  {"fix", folder + "/sample.swd", "--only", only, "-o", folder + "/fixed.swd", "--log",
                   folder + "/fix.jsonl", "-q"});
        return fix.waitForFinished(60000) && fix.exitCode() == 0 ? folder : QString();
    }

    Q_INVOKABLE QString readText(const QString& path) const
    {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly)) return QString();
        return QString::fromUtf8(file.readAll());
    }

    Q_INVOKABLE bool exists(const QString& path) const { return QFileInfo::exists(path); }

    // Another program's write of the file.
    Q_INVOKABLE bool writeText(const QString& path, const QString& text)
    {
        QFile file(path);
        return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(text.toUtf8()) >= 0;
    }

    Q_INVOKABLE bool remove(const QString& path) { return QFile::remove(path); }

    // Another instance that corrects the file (holding its lock) until released.
    Q_INVOKABLE bool correctElsewhere(const QString& path)
    {
        elsewhere = std::make_unique<TableModel>();
        return elsewhere->update(path);
    }
    Q_INVOKABLE void releaseElsewhere() { elsewhere.reset(); }

    // Holds the model's next task at its named point (hold_point.h) until released; waitHeld
    // returns once it stands there.
    Q_INVOKABLE void holdAt(const QString& point)
    {
        latch.reset();
        latch = std::make_unique<PointLatch>(point.toStdString().c_str());
    }
    Q_INVOKABLE void waitHeld() { latch->wait_held(); }
    Q_INVOKABLE void releaseHold() { latch.reset(); }

    // A pixel of an image file as [red, green, blue, alpha] (0 to 255); empty outside it. The
    // file is read once for all the pixels asked of it.
    Q_INVOKABLE QVariantList pixel(const QString& path, int x, int y)
    {
        if (path != image_path) {
            image = QImage(path);
            image_path = path;
        }
        if (!image.valid(x, y)) return {};
        const QRgb p = image.pixel(x, y);
        return {qRed(p), qGreen(p), qBlue(p), qAlpha(p)};
    }

private:
    QImage image;
    QString image_path;
    QTemporaryDir dir;
    int copies = 0;
    std::unique_ptr<TableModel> elsewhere;
    std::unique_ptr<PointLatch> latch;
};

class Setup : public QObject {
    Q_OBJECT
public slots:
    // Each test file gets its own engine: a model without a document, as at start-up.
    void qmlEngineAvailable(QQmlEngine* engine)
    {
        auto* model = new TableModel(engine);
        engine->rootContext()->setContextProperty(QStringLiteral("TableModel"), model);
        engine->addImageProvider(QStringLiteral("ModelImageProvider"), new ModelImageProvider(*model));
        engine->rootContext()->setContextProperty(QStringLiteral("Fixtures"), new Fixtures(engine));
    }
};

// What QUICK_TEST_MAIN_WITH_SETUP(scene, Setup) expands to, but with a widgets application
// object, as the program has: the chart draws with graphics items that need one, and the
// runner would otherwise make a plain QGuiApplication.
int main(int argc, char** argv)
{
    QTEST_SET_MAIN_SOURCE_PATH
    // What the scene remembers (preferences, recent files, journals) goes to a scratch folder.
    QTemporaryDir home;
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(home.filePath("config")));
    qputenv("XDG_STATE_HOME", QFile::encodeName(home.filePath("state")));
    QApplication app(argc, argv);
    QCoreApplication::setOrganizationName(QStringLiteral("wimdesk"));
    QCoreApplication::setApplicationName(QStringLiteral("wimdesk"));
    Setup setup;
    return quick_test_main_with_setup(argc, argv, "scene", QUICK_TEST_SOURCE_DIR, &setup);
}

#include "tst_scene.moc"
