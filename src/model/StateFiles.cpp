#include "StateFiles.h"

#include "TableModel.h"

StateFiles::StateFiles(TableModel& model) : QObject(&model), model(model) {}

QStringList StateFiles::settingsNotes() const { return model.settingsNotes(); }
