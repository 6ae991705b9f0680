#pragma once
// The log a batch correction wrote beside the open file, as a list to review: each vehicle it
// considered with what it did and the values before and after, and the undo of one correction
// as one step of the history. Reached as TableModel.batch.
#include <QAbstractListModel>
#include <QString>
#include <QUrl>
#include <QVariantList>
#include <QVariantMap>

#include <vector>

#include "batch_corrections.h"

class TableModel;

class ModelBatchReview : public QAbstractListModel {
    Q_OBJECT
    // A log is read for the open document.
    Q_PROPERTY(bool loaded READ loaded NOTIFY loadedChanged)
    Q_PROPERTY(QString logPath READ logPath NOTIFY loadedChanged)
    Q_PROPERTY(int count READ count NOTIFY loadedChanged)
    // The open file's folder, where the log is looked for first.
    Q_PROPERTY(QUrl folder READ folder NOTIFY loadedChanged)

public:
    enum Role {
        ResultRole = Qt::UserRole + 1,  // "corrected", "equalised", "for the desk", "kept: ..."
        CheckRole,                      // the check acted on, "" for none
        CorrectionRole,                 // the desk's text of the correction, "" for none
        TimeRole,                       // as stored
        LaneRole,
        PositionRole,         // in the file the batch read
        OutputPositionsRole,  // in the open file: the vehicle, or the two parts of its division
        ChangesRole,          // [{field, before, after, part}], texts as stored ("" for none)
        ChangesTextRole,      // one line per field: "wim/gvw: 30.00 → 20.40" (part 2 named)
        FindingsRole,         // "check: reason" per finding the batch saw
        VehicleRole,          // the identity of the vehicle (its front part) in the open document
        CanUndoRole,          // a correction that still stands
        UndoneRole,           // the vehicle is as the file read held it
    };
    Q_ENUM(Role)

    explicit ModelBatchReview(TableModel& model);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    bool loaded() const { return !log_path.isEmpty(); }
    QString logPath() const { return log_path; }
    int count() const { return static_cast<int>(entries.size()); }
    QUrl folder() const;

    // Reads the log (a path or a file URL) for the open document: its lines of the file it
    // read, matched by their positions in the file it wrote. False, with the list as it was and
    // TableModel.lastError()/lastErrorDetail() saying why, when it cannot be read or does not
    // fit the open file.
    Q_INVOKABLE bool open(const QString& path);
    Q_INVOKABLE void close();
    // Every role of an entry by its name; empty for none.
    Q_INVOKABLE QVariantMap entry(int entry) const;
    // The row of the view that shows the entry's vehicle; -1 when the view hides it.
    Q_INVOKABLE int rowOfEntry(int entry) const;
    // The next (previous) entry after `entry`, round the list; -1 when there is none.
    Q_INVOKABLE int nextEntry(int entry, bool backwards) const;
    // The entry whose vehicle is in that row of the view; -1 for none.
    Q_INVOKABLE int entryOfRow(int row) const;
    // Puts the entry's vehicle back as the file read held it (a division's two parts merged
    // back), as one step of the history; false with lastError() when it cannot be.
    Q_INVOKABLE bool undoCorrection(int entry);

signals:
    void loadedChanged();

private:
    struct Entry {
        wimdesk::LoggedVehicle logged;
        QString result, check, correction;
        QVariantList changes;
        QString changes_text;
        QStringList findings;
    };
    TableModel& model;
    std::vector<Entry> entries;
    QString log_path;
    const void* document = nullptr;  // the document the log was read for
    bool put_back(const Entry& e) const;
    void clear();
};
