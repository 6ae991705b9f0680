#pragma once
// The journals earlier sessions left for the open file, as the scene asks about them one after
// the other: reached as TableModel.keptJournals.
#include <QObject>
#include <QStringList>

class TableModel;

class KeptJournals : public QObject {
    Q_OBJECT

public:
    explicit KeptJournals(TableModel& model);

    // "Decide later" on the offered journal: the next one is offered (TableModel's
    // pendingCorrections describes it). offerCorrectionsAgain offers the deferred ones again;
    // true when one is offered then.
    Q_INVOKABLE bool deferCorrections();
    Q_INVOKABLE bool offerCorrectionsAgain();
    // The journals neither restored nor discarded: a save over the file would leave them
    // fitting no file (they are put aside then). The place of the offered one among them, from 1.
    Q_INVOKABLE int undecidedJournals() const;
    Q_INVOKABLE int offeredJournal() const;
    // What happened at opening to journals that are not offered, a sentence each.
    Q_INVOKABLE QStringList journalNotes() const;

private:
    TableModel& model;
};
