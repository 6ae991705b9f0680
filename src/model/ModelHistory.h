#pragma once
// Undo, redo and revert of corrections, the values as opened, and the journals earlier sessions
// left for the open file: reached as TableModel.history.
#include <QObject>
#include <QString>
#include <QStringList>

class TableModel;

class ModelHistory : public QObject {
    Q_OBJECT
    // What undo and redo would do, and whether the document differs from its file.
    Q_PROPERTY(bool canUndo READ canUndo NOTIFY canUndoChanged)
    Q_PROPERTY(bool canRedo READ canRedo NOTIFY canRedoChanged)
    Q_PROPERTY(QString undoText READ undoText NOTIFY undoTextChanged)
    Q_PROPERTY(QString redoText READ redoText NOTIFY redoTextChanged)
    Q_PROPERTY(bool modified READ modified NOTIFY modifiedChanged)

public:
    explicit ModelHistory(TableModel& model);

    // Undo and redo announce what the correction announced; false, with nothing changed, when
    // there is nothing to undo or redo. The texts say what the step does ("" for none).
    Q_INVOKABLE bool undo();
    Q_INVOKABLE bool redo();
    bool canUndo() const;
    bool canRedo() const;
    QString undoText() const;
    QString redoText() const;
    Q_INVOKABLE QStringList historyTexts() const;  // every step, oldest first
    Q_INVOKABLE int historyPosition() const;       // how many of them are done
    // The document differs from the file on disk (a correction, or equalisation at opening).
    bool modified() const;
    // Puts the vehicle of that row back as it was opened, as one step.
    Q_INVOKABLE bool revertVehicle(int row);
    // A cell as the table showed it when the file was opened.
    Q_INVOKABLE QString valueAsOpened(int row, int column) const;

    // Corrections earlier sessions left in their journals for the open file. Every journal that
    // fits the file is offered, oldest first, until it is restored or discarded: pending*
    // describe the one offered now (0 and "" when none is), restore and discard act on it;
    // TableModel.keptJournals asks about the others.
    Q_INVOKABLE int pendingCorrections() const;
    Q_INVOKABLE QString pendingCorrectionsDate() const;  // when the last of them was made
    Q_INVOKABLE bool restoreCorrections();
    Q_INVOKABLE bool discardCorrections();
    Q_INVOKABLE int staleCorrections() const;  // journals kept aside because their file changed
    Q_INVOKABLE QString journalFolder() const;
    // Another instance corrects the open file ("host (process N)"); "" when none does. This
    // window then views it only: save, save_as and saveInBackground refuse, naming the other.
    Q_INVOKABLE QString correctedElsewhere() const;

    // After every step and change of the corrections' state: announces the properties that
    // changed, then historyChanged.
    void announce();

signals:
    void canUndoChanged();
    void canRedoChanged();
    void undoTextChanged();
    void redoTextChanged();
    void modifiedChanged();
    void historyChanged();

private:
    TableModel& model;
};
