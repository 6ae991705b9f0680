// Runs the scene's Qt Quick tests against the real table model and image provider.
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QQmlContext>
#include <QQmlEngine>
#include <QTemporaryDir>
#include <QtQuickTest>

#include "ModelImageProvider.h"
#include "TableModel.h"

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

    Q_INVOKABLE QString readText(const QString& path) const
    {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly)) return QString();
        return QString::fromUtf8(file.readAll());
    }

    Q_INVOKABLE bool exists(const QString& path) const { return QFileInfo::exists(path); }

private:
    QTemporaryDir dir;
    int copies = 0;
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
