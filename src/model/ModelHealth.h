#pragma once
// The site's health as the Site health tab reads it: reached as TableModel.health.
#include <QObject>
#include <QVariantList>
#include <QVariantMap>

class TableModel;

class ModelHealth : public QObject {
    Q_OBJECT

public:
    explicit ModelHealth(TableModel& model);

    // Per lane and day: {days: [{lane, day, noon (milliseconds, where the day is drawn), vehicles,
    // perHour, unclassified, semis, steering, spacing, *Out}], lanes, dates, dayRange ({min, max}:
    // the days' time axis, none without days), steering/spacing/unclassified/perHour: {low, high}}. Read
    // once per document revision and kept; for a large document TableModel's
    // siteHealthInBackground reads it off the GUI thread first.
    Q_INVOKABLE QVariantMap siteHealth() const;
    // True when siteHealth answers without reading the tree.
    Q_INVOKABLE bool siteHealthKept() const;

    // The value axis of a figure around its values and its band (numbers; others are left out):
    // {min, max}.
    Q_INVOKABLE QVariantMap figureRange(const QVariantList& values) const;
    // Decimals a tick label needs at that step between ticks.
    Q_INVOKABLE int labelDecimals(double step) const;

private:
    TableModel& model;
};
