#include "SaveQuestions.h"

#include "TableModel.h"

SaveQuestions::SaveQuestions(TableModel& model) : QObject(&model), model(model) {}

int SaveQuestions::equalisationOnly() const { return model.equalisationOnly(); }
QVariantMap SaveQuestions::changedOnDisk() const { return model.changedOnDisk(); }
