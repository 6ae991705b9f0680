#pragma once
// What the table model keeps about the corrections of the open document.
#include <memory>
#include <unordered_set>

#include "corrections.h"

struct CorrectionState {
    std::unique_ptr<wimdesk::Corrections> corrections;
    long long saved_position = 0;  // the history position that matches the file; -1 for none
    bool told_unprotected = false;
    bool told_equalised = false;
    std::unordered_set<wimdesk::VehicleId> equalised;
    // The properties as last announced, so that only changes are told.
    bool can_undo = false, can_redo = false, modified = false;
    QString undo_text, redo_text;
};
