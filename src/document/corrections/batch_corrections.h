#pragma once
// The vehicles a batch correction changed, put back one by one from its log into the document
// of the file it wrote.
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "history.h"

namespace wimdesk {

// A field the batch changed: its value in the file written ("after"; none for no text), in the
// vehicle or, after a division, in part 1 or 2.
struct LoggedChange {
    std::string field;  // a tag path: "wim/acws/w[3]"
    std::optional<std::string> after;
    size_t part = 1;
};

// What a line of the log says about one vehicle, as far as putting it back needs.
struct LoggedVehicle {
    size_t position = 0;                    // in the file the batch read
    std::vector<size_t> output_positions;   // in the file it wrote: the vehicle, or its division's two parts
    std::optional<std::string> time, lane;  // as stored
    std::string original;                   // the vehicle element as the file read held it
    std::vector<LoggedChange> changed;
};

// Throws Error when the line does not fit the document: a position it does not have, or a
// vehicle there of another time or lane than the line's (the detail says which).
void check_logged_vehicle(const SWD& swd, const LoggedVehicle& logged);

// Every field the line says the batch changed holds its value "after" in the document: the
// correction stands as the batch wrote it.
bool logged_correction_in_place(const SWD& swd, const LoggedVehicle& logged);

// The vehicle is as the line's original text says, and a division's rear part is gone.
bool logged_vehicle_put_back(const SWD& swd, const LoggedVehicle& logged);

// Puts the vehicle back as the original text says, the two parts of a division merged back into
// the one record, as one step of the history; gives the vehicles that stay. Throws Error, with
// nothing changed, when the line does not fit or its text is no vehicle.
std::vector<VehicleId> put_back_logged_vehicle(SWD& swd, History& history, const LoggedVehicle& logged,
                                               const std::string& description, const RowNotices& notices);

}  // namespace wimdesk
