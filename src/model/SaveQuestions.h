#pragma once
// What the scene asks before it writes the opened file: reached as TableModel.saveQuestions.
#include <QObject>
#include <QVariantMap>

class TableModel;

class SaveQuestions : public QObject {
    Q_OBJECT

public:
    explicit SaveQuestions(TableModel& model);

    // The vehicles whose axle weights equalisation at opening set to their group means, when
    // nothing else would be written: no correction is done and nothing was saved since opening.
    // 0 otherwise.
    Q_INVOKABLE int equalisationOnly() const;
    // How the file that save writes changed on disk since this window opened or last wrote it:
    // empty when it did not; else exists (false: it is gone), size and time (as it is now),
    // openedSize and openedTime (as this window knew it).
    Q_INVOKABLE QVariantMap changedOnDisk() const;

private:
    const TableModel& model;
};
