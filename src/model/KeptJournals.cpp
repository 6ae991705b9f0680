#include "KeptJournals.h"

#include "TableModel.h"

KeptJournals::KeptJournals(TableModel& model) : QObject(&model), model(model) {}

bool KeptJournals::deferCorrections() { return model.deferCorrections(); }
bool KeptJournals::offerCorrectionsAgain() { return model.offerCorrectionsAgain(); }
int KeptJournals::undecidedJournals() const { return model.undecidedJournals(); }
int KeptJournals::offeredJournal() const { return model.offeredJournal(); }
QStringList KeptJournals::journalNotes() const { return model.journalNotes(); }
