#pragma once
// What the table model keeps about the checks of the open document (TableModel_checks.cpp); the
// checks part (ModelChecks) and the marks (RowMarks) read it.
#include <QString>

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "TableModel.h"
#include "checks.h"

struct TableModel::CheckState {
    std::unique_ptr<wimdesk::DocumentChecks> checks;
    // Answers reads with no findings while the first check runs off the GUI thread, or waits for
    // the task that runs to end; findingsChanged follows with the real ones.
    std::unique_ptr<wimdesk::DocumentChecks> waiting;
    // A read asked for the findings while they were not known: the check starts once no task runs.
    bool start_wanted = false;
    bool asked = false;                       // a read asked for the findings of this document and got none
    std::set<std::string> excluded;           // check ids the operator unticked
    QString error;                            // a settings file that could not be read
    std::vector<wimdesk::VehicleId> leaving;  // vehicles of rows about to be removed
    int revision = 0;
};

inline const char* check_name(const std::string& id)
{
    for (const wimdesk::CheckInfo& c : wimdesk::check_table())
        if (id == c.id) return c.name;
    return "";
}
