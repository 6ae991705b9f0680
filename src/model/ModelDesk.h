#pragma once
// What the operator's desk needs beside the table: the view's size as it is announced, find and
// copy, the files opened before, the catalogue for Save As, class names, and what the operator
// is told once. Reached as TableModel.desk.
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariantList>

class TableModel;

class ModelDesk : public QObject {
    Q_OBJECT
    // The contract's rowCount() and dataLoaded() as properties the scene binds to. They read the
    // model when asked; the change is announced after the model's notice that made it (QML's
    // handlers of that notice run first, and read them current).
    Q_PROPERTY(int rows READ rows NOTIFY rowsChanged)
    Q_PROPERTY(bool loaded READ loaded NOTIFY loadedChanged)
    // The selected row names a row of the view.
    Q_PROPERTY(bool rowSelected READ rowSelected NOTIFY rowSelectedChanged)

public:
    explicit ModelDesk(TableModel& model);

    int rows() const;
    bool loaded() const;
    bool rowSelected() const;

    // --- find and copy ---
    // Rows of the view, in view order, whose time begins with text or whose plate or note holds it.
    Q_INVOKABLE QVariantList findRows(const QString& text) const;
    // The matches of the last find in the background, kept until the view or a vehicle changes:
    // their count, the index among them of a row (-1 when the row is none), the next match after
    // a row in view order (before it, backwards; round the view; -1 for none) and all of them.
    Q_INVOKABLE int foundCount() const;
    Q_INVOKABLE int foundIndex(int row) const;
    Q_INVOKABLE int nextFound(int row, bool backwards) const;
    Q_INVOKABLE QVariantList foundRows() const;
    // Rows first to last (either order) as tab-separated text with a header line, also put on
    // the clipboard; "" with lastError() when there are no such rows.
    Q_INVOKABLE QString copyRows(int first, int last) const;

    // --- files opened before: state, kept in the state folder (the last ten, newest first) ---
    Q_INVOKABLE QStringList recentFiles() const;
    // False, with a notice saying why, when the list cannot be kept.
    Q_INVOKABLE bool rememberFile(const QString& path);
    Q_INVOKABLE bool forgetFile(const QString& path);
    Q_INVOKABLE bool fileExists(const QString& path) const;

    // --- the catalogue beside a data file, for Save As into another folder ---
    Q_INVOKABLE bool catalogueBeside(const QString& path) const;
    // Copies the open file's catalogue (and check settings) beside path; false with lastError().
    Q_INVOKABLE bool copyCatalogue(const QString& path);
    // "unclassified" for the catalogue's class of unclassified vehicles, else the section name
    // of that class; "" for a text that names no class of the catalogue.
    Q_INVOKABLE QString classDescription(const QString& cls) const;

signals:
    void rowsChanged();
    void loadedChanged();
    void rowSelectedChanged();
    void recentFilesChanged();
    // Something the operator is told once (the journal cannot be written, a restored vehicle
    // is hidden by the filter, equalised groups at the first save).
    void notice(const QString& message);

private:
    TableModel& model;
    // as last announced
    int row_count = 0;
    bool is_loaded = false;
    bool row_selected = false;
    void follow_model();
    bool store_recent(const QStringList& files);
};
