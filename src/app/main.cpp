#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QFontDatabase>
#include <QLibraryInfo>
#include <QLocale>
#include <QQmlApplicationEngine>
#include <QQmlContext>
#include <QTranslator>
#include <QUrl>
#include <cstdio>
#include <cstring>

#include "ModelImageProvider.h"
#include "TableModel.h"
#include "app_folder.h"
#include "document_load.h"

namespace {

const char* const usage = "usage: wimdesk [FILE]\n"
                          "       wimdesk --help | --version\n"
                          "\n"
                          "Review and correct the vehicle records of an SWD file in a window.\n"
                          "\n"
                          "Arguments:\n"
                          "  FILE           the SWD file to open; vehicle_classes.conf must lie beside it.\n"
                          "                 A file: URL is taken as its path; only the first FILE is opened.\n"
                          "\n"
                          "Options:\n"
                          "  -h, --help     print this help and exit\n"
                          "  -v, --version  print the version and exit\n"
                          "\n"
                          "Qt's own options (-platform NAME, -style NAME, ...) go to Qt as before.\n"
                          "More in wimdesk(1); the command-line tool is swdtool(1).\n";

// Answered before the application object exists, so that they work without a display and
// open no window. Every other argument goes to the application object unchanged, as before.
bool answeredFromCommandLine(int argc, char** argv)
{
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
            std::fputs(usage, stdout);
            return true;
        }
        if (std::strcmp(argv[i], "--version") == 0 || std::strcmp(argv[i], "-v") == 0) {
            std::fputs("wimdesk " WIMDESK_VERSION "\n", stdout);
            return true;
        }
    }
    return false;
}

}  // namespace

int main(int argc, char** argv)
{
    if (answeredFromCommandLine(argc, argv)) return std::fflush(stdout) == 0 ? 0 : 1;
    wimdesk::prepare_document_parser();  // before any thread
    QApplication app(argc, argv);
    // Preferences under $XDG_CONFIG_HOME/wimdesk; the recent files are state (the model's).
    QCoreApplication::setOrganizationName(QStringLiteral("wimdesk"));
    QCoreApplication::setApplicationName(QStringLiteral("wimdesk"));
    // Wayland compositors match the window to its launcher (and icon) by this name.
    QGuiApplication::setDesktopFileName(QStringLiteral("wimdesk"));
    TableModel::keepPreferencesOwn();  // the scene tells the reason (settingsNotes)

    const QString folder = QFile::decodeName(QByteArray::fromStdString(wimdesk::application_folder()));
    // The user's language as Qt reads it (LANGUAGE, then LC_ALL, LC_MESSAGES, LANG); English, the
    // scene's own, where there is no translation. Qt's own texts (dialog buttons) from Qt's.
    QTranslator qtTexts;
    if (qtTexts.load(QLocale::system(), QStringLiteral("qtbase"), QStringLiteral("_"),
                     QLibraryInfo::location(QLibraryInfo::TranslationsPath)))
        QCoreApplication::installTranslator(&qtTexts);
    QTranslator sceneTexts;
    if (sceneTexts.load(QLocale::system(), QStringLiteral("wimdesk"), QStringLiteral("_"),
                        folder + QStringLiteral("/translations")))
        QCoreApplication::installTranslator(&sceneTexts);
    QQmlApplicationEngine engine;

    const QString scene = folder + QStringLiteral("/main.qml");

    // Owned by the application object, so it outlives the engine and the scene bound to it.
    auto* model = new TableModel(&app);
    engine.rootContext()->setContextProperty(QStringLiteral("TableModel"), model);
    engine.addImageProvider(QStringLiteral("ModelImageProvider"), new ModelImageProvider(*model));

    // The scale strip's font, so the scene can label in the same face.
    const QString font = folder + QStringLiteral("/arial.ttf");
    if (QFileInfo::exists(font)) QFontDatabase::addApplicationFont(font);

    engine.load(QUrl::fromLocalFile(scene));
    if (engine.rootObjects().isEmpty()) return -1;
    const int code = app.exec();
    // Everything is written by now; the operating system reclaims the tree faster than freeing it.
    model->leaveDocumentAtExit();
    return code;
}
