#include "batch_fix.h"

#include <algorithm>

#include "error.h"
#include "history.h"

namespace wimdesk {

namespace {

std::set<std::string> listed_checks(const std::vector<Finding>& findings, const std::set<std::string>& only)
{
    std::set<std::string> ids;
    for (const Finding& f : findings)
        if (only.count(f.check)) ids.insert(f.check);
    return ids;
}

std::vector<Finding> listed_findings(const std::vector<Finding>& findings, const std::set<std::string>& only)
{
    std::vector<Finding> listed;
    for (const Finding& f : findings)
        if (only.count(f.check)) listed.push_back(f);
    return listed;
}

bool equalised_at_opening(const SWD& doc, VehicleId id)
{
    auto it = std::lower_bound(doc.equalised.begin(), doc.equalised.end(), id,
                               [](const EqualisedVehicle& e, VehicleId v) { return e.id < v; });
    return it != doc.equalised.end() && it->id == id;
}

// Why the correction is not kept, "" when it is.
std::string verdict(const std::string& check, const std::set<std::string>& before, const std::set<std::string>& now)
{
    if (now.count(check)) return "kept: the " + check + " finding stays after the correction";
    std::string added;
    for (const std::string& id : now)
        if (!before.count(id)) added += (added.empty() ? "" : ", ") + id;
    if (!added.empty()) return "kept: the correction brings a finding of " + added;
    return {};
}

}  // namespace

std::vector<FixOutcome> fix_document(SWD& doc, DocumentChecks& checks, const std::set<std::string>& only)
{
    History history(doc);
    doc.index_vehicles();
    std::vector<VehicleId> in_file_order;
    for (xmlNodePtr v : doc.vehicles) in_file_order.push_back(SWD::id_of(v));
    std::vector<FixOutcome> outcomes;
    size_t parts_made = 0;
    for (const VehicleId id : in_file_order) {
        const std::vector<Finding> listed = listed_findings(checks.findings(id), only);
        FixOutcome o;
        o.id = id;
        o.made = {id};
        o.findings = listed;
        const bool equalised = equalised_at_opening(doc, id);
        o.equalised = equalised;
        // The desk's Enter takes the first listed finding that offers a correction.
        auto offered = std::find_if(listed.begin(), listed.end(),
                                    [](const Finding& f) { return f.suggestion.kind != Suggestion::Kind::none; });
        if (offered == listed.end()) {
            if (equalised) {
                o.result = "equalised";
                o.check = std::find_if(listed.begin(), listed.end(),
                                       [](const Finding& f) { return f.check == "unequal-group"; }) != listed.end()
                              ? "unequal-group"
                              : "";
            } else if (!listed.empty()) {
                o.check = listed.front().check;
                o.result = "for the desk";
            } else {
                continue;
            }
            outcomes.push_back(std::move(o));
            continue;
        }
        o.check = offered->check;
        const Suggestion s = offered->suggestion;
        o.correction = s.text;
        if (s.alternatives > 0) {
            o.result = "for the desk";
            outcomes.push_back(std::move(o));
            continue;
        }
        // The view is the file in file order with each division's part just after its front, so
        // a vehicle's row is its place in the file plus the parts made before it; checked, and
        // searched for only when it is not (a search per vehicle would be quadratic).
        std::optional<long long> row = static_cast<long long>(doc.document_index(id).value_or(0) + parts_made);
        if (doc.vehicle_id(*row) != id) row = doc.row_of_vehicle(id);
        if (!row)
            throw Error("The vehicle at position " + std::to_string(doc.position_in_file(id).value_or(0)) +
                        " is not in the view");
        const std::set<std::string> before = listed_checks(checks.findings(id), only);
        try {
            if (s.kind == Suggestion::Kind::divide) {
                doc.check_divide_vehicle(*row, s.distance);
                history.record_division(
                    id,
                    [&] {
                        apply_suggestion(doc, *row, s);
                        return doc.vehicle_id(*row + 1);
                    },
                    s.text);
                o.made.push_back(doc.vehicle_id(*row + 1));
            } else {
                history.record_edit(
                    id, [&] { apply_suggestion(doc, *row, s); }, s.text);
            }
        } catch (const Error& e) {
            // The document refused it (the operations' own rules): nothing changed.
            o.result = std::string("kept: ") + e.what();
            outcomes.push_back(std::move(o));
            continue;
        }
        for (VehicleId made : o.made) checks.recheck(made);
        // Read after every recheck: a part's first check may move the findings of the others.
        std::set<std::string> now;
        for (VehicleId made : o.made) {
            const std::set<std::string> ids = listed_checks(checks.findings(made), only);
            now.insert(ids.begin(), ids.end());
        }
        o.result = verdict(o.check, before, now);
        if (o.result.empty()) {
            o.result = "corrected";
            parts_made += o.made.size() - 1;
        } else {
            for (VehicleId changed : history.undo({})) checks.recheck(changed);
            o.made = {id};
        }
        outcomes.push_back(std::move(o));
    }
    return outcomes;
}

}  // namespace wimdesk
