#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QFontDatabase>
#include <QQmlApplicationEngine>
#include <QQmlContext>
#include <QUrl>

#include "ModelImageProvider.h"
#include "TableModel.h"
#include "app_folder.h"
#include "document_load.h"

int main(int argc, char** argv)
{
    wimdesk::prepare_document_parser();  // before any thread
    QApplication app(argc, argv);
    // Preferences under $XDG_CONFIG_HOME/wimdesk; the recent files are state (the model's).
    QCoreApplication::setOrganizationName(QStringLiteral("wimdesk"));
    QCoreApplication::setApplicationName(QStringLiteral("wimdesk"));
    TableModel::keepPreferencesOwn();  // the scene tells the reason (settingsNotes)
    QQmlApplicationEngine engine;

    const QString folder = QFile::decodeName(QByteArray::fromStdString(wimdesk::application_folder()));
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
