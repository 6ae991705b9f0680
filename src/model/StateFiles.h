#pragma once
// The state files beside the window's work (recent files, preferences), as far as the scene
// tells about them: reached as TableModel.stateFiles.
#include <QObject>
#include <QStringList>

class TableModel;

class StateFiles : public QObject {
    Q_OBJECT

public:
    explicit StateFiles(TableModel& model);

    // What was not read or written of the recent files and the preferences, and why (a
    // symbolic link in their place, a file too large), a sentence each.
    Q_INVOKABLE QStringList settingsNotes() const;

private:
    const TableModel& model;
};
