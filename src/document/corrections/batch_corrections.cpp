#include "batch_corrections.h"

#include <libxml/tree.h>

#include "error.h"
#include "journal.h"
#include "tag_path.h"

namespace wimdesk {

namespace {

std::string shown(const std::optional<std::string>& text) { return text ? "\"" + *text + "\"" : "none"; }

std::string time_and_lane(const std::optional<std::string>& time, const std::optional<std::string>& lane)
{
    return "time " + shown(time) + ", lane " + shown(lane);
}

// Output positions are the identities of the document's vehicles as opened.
xmlNodePtr vehicle_at_position(const SWD& swd, size_t position)
{
    return position >= 1 && position <= swd.opened_count() ? swd.vehicle_by_id(position) : nullptr;
}

xmlNodePtr parsed_original(const LoggedVehicle& logged, xmlNodePtr front)
{
    const std::string refusal = "The log's text of vehicle " + std::to_string(logged.position) + " cannot be read";
    xmlNodePtr element = nullptr;
    try {
        element = parse_vehicle(front->parent, logged.original);
    } catch (const Error&) {
        throw Error(refusal, "its \"original\" is no single XML element");
    }
    if (!xmlStrEqual(element->name, front->name)) {
        xmlFreeNode(element);
        throw Error(refusal, "its \"original\" is no vehicle element");
    }
    return element;
}

}  // namespace

void check_logged_vehicle(const SWD& swd, const LoggedVehicle& logged)
{
    const std::string misfit = "The log does not fit this file";
    if (logged.output_positions.empty() || logged.output_positions.size() > 2)
        throw Error(misfit, "its line of vehicle " + std::to_string(logged.position) +
                                " gives no place in the file it wrote (\"output_positions\")");
    for (size_t p : logged.output_positions) {
        const xmlNodePtr v = vehicle_at_position(swd, p);
        if (!v)
            throw Error(misfit,
                        "its line of vehicle " + std::to_string(logged.position) + " names position " +
                            std::to_string(p) + ", which this file " +
                            (p >= 1 && p <= swd.opened_count()
                                 ? "no longer holds"
                                 : "does not have (it holds " + std::to_string(swd.opened_count()) + " vehicles)"));
        const auto time = find_text(v, "wim/ts"), lane = find_text(v, "wim/lane");
        if (time != logged.time || lane != logged.lane)
            throw Error(misfit, "position " + std::to_string(p) + " holds a vehicle of " + time_and_lane(time, lane) +
                                    "; the log's line of vehicle " + std::to_string(logged.position) + " says " +
                                    time_and_lane(logged.time, logged.lane));
    }
}

bool logged_correction_in_place(const SWD& swd, const LoggedVehicle& logged)
{
    for (const LoggedChange& c : logged.changed) {
        if (c.part < 1 || c.part > logged.output_positions.size()) return false;
        const xmlNodePtr v = vehicle_at_position(swd, logged.output_positions[c.part - 1]);
        if (!v || find_text(v, c.field) != c.after) return false;
    }
    return !logged.changed.empty();
}

bool logged_vehicle_put_back(const SWD& swd, const LoggedVehicle& logged)
{
    if (logged.output_positions.empty()) return false;
    const xmlNodePtr front = vehicle_at_position(swd, logged.output_positions.front());
    if (!front) return false;
    for (size_t i = 1; i < logged.output_positions.size(); ++i)
        if (vehicle_at_position(swd, logged.output_positions[i])) return false;
    xmlNodePtr original = nullptr;
    try {
        original = parsed_original(logged, front);
    } catch (const Error&) {
        return false;
    }
    // Both as libxml2 writes them: the file's own spelling of a character does not count.
    const bool same = vehicle_bytes(swd.doc, original) == vehicle_bytes(swd.doc, front);
    xmlFreeNode(original);
    return same;
}

std::vector<VehicleId> put_back_logged_vehicle(SWD& swd, History& history, const LoggedVehicle& logged,
                                               const std::string& description, const RowNotices& notices)
{
    if (logged_vehicle_put_back(swd, logged)) throw Error("The vehicle is as the file read held it already");
    check_logged_vehicle(swd, logged);
    const VehicleId front = logged.output_positions.front();
    const std::vector<VehicleId> rear(logged.output_positions.begin() + 1, logged.output_positions.end());
    history.replace_vehicle(front, parsed_original(logged, swd.vehicle_by_id(front)), rear, description, notices);
    return {front};
}

}  // namespace wimdesk
