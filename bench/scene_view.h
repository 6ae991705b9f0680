#pragma once
// A scene file of the application folder in a view, bound to the model as the application binds
// it, for the benchmarks that measure the window.
#include <QQmlContext>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickView>

#include "ModelImageProvider.h"
#include "TableModel.h"

inline QObject* load_scene(QQuickView& view, TableModel& model, const QString& file)
{
    view.engine()->rootContext()->setContextProperty(QStringLiteral("TableModel"), &model);
    view.engine()->addImageProvider(QStringLiteral("ModelImageProvider"), new ModelImageProvider(model));
    view.setResizeMode(QQuickView::SizeRootObjectToView);
    view.setSource(QUrl::fromLocalFile(file));
    return view.rootObject();
}
