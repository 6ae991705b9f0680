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

// What a vehicle with no correction to make becomes: equalised, for the desk, or nothing (false).
bool without_correction(FixOutcome& o, const std::vector<Finding>& listed)
{
    if (o.equalised) {
        o.result = "equalised";
        const bool unequal =
            std::any_of(listed.begin(), listed.end(), [](const Finding& f) { return f.check == "unequal-group"; });
        o.check = unequal ? "unequal-group" : "";
        return true;
    }
    if (listed.empty()) return false;
    o.check = listed.front().check;
    o.result = "for the desk";
    return true;
}

// The corrections of one document, made one vehicle at a time as the desk makes them.
class Fixing {
public:
    Fixing(SWD& doc, DocumentChecks& checks, const std::set<std::string>& only)
        : doc_(doc), checks_(checks), only_(only), history_(doc)
    {
        doc_.index_vehicles();
    }

    // False for a vehicle the batch leaves alone without a word.
    bool consider(FixOutcome& o)
    {
        const std::vector<Finding> listed = listed_findings(checks_.findings(o.id), only_);
        o.made = {o.id};
        o.findings = listed;
        o.equalised = equalised_at_opening(doc_, o.id);
        // The desk's Enter takes the first listed finding that offers a correction.
        auto offered = std::find_if(listed.begin(), listed.end(),
                                    [](const Finding& f) { return f.suggestion.kind != Suggestion::Kind::none; });
        if (offered == listed.end()) return without_correction(o, listed);
        o.check = offered->check;
        o.correction = offered->suggestion.text;
        if (offered->suggestion.alternatives > 0) {
            o.result = "for the desk";
            return true;
        }
        correct(o, offered->suggestion);
        return true;
    }

private:
    // The view is the file in file order with each division's part just after its front, so a
    // vehicle's row is its place in the file plus the parts made before it; checked, and searched
    // for only when it is not (a search per vehicle would be quadratic).
    long long row_of(VehicleId id) const
    {
        std::optional<long long> row = static_cast<long long>(doc_.document_index(id).value_or(0) + parts_made_);
        if (doc_.vehicle_id(*row) != id) row = doc_.row_of_vehicle(id);
        if (!row)
            throw Error("The vehicle at position " + std::to_string(doc_.position_in_file(id).value_or(0)) +
                        " is not in the view");
        return *row;
    }

    // One step of the history, as the desk's; false when the document refused it.
    bool step(FixOutcome& o, const Suggestion& s)
    {
        const long long row = row_of(o.id);
        try {
            if (s.kind == Suggestion::Kind::divide) {
                doc_.check_divide_vehicle(row, s.distance);
                history_.record_division(
                    o.id,
                    [&] {
                        apply_suggestion(doc_, row, s);
                        return doc_.vehicle_id(row + 1);
                    },
                    s.text);
                o.made.push_back(doc_.vehicle_id(row + 1));
            } else {
                history_.record_edit(
                    o.id, [&] { apply_suggestion(doc_, row, s); }, s.text);
            }
        } catch (const Error& e) {
            // The document's own rules refused it: nothing changed.
            o.result = std::string("kept: ") + e.what();
            return false;
        }
        return true;
    }

    void correct(FixOutcome& o, const Suggestion& s)
    {
        const std::set<std::string> before = listed_checks(checks_.findings(o.id), only_);
        if (!step(o, s)) return;
        for (VehicleId made : o.made) checks_.recheck(made);
        // Read after every recheck: a part's first check may move the findings of the others.
        std::set<std::string> now;
        for (VehicleId made : o.made) {
            const std::set<std::string> ids = listed_checks(checks_.findings(made), only_);
            now.insert(ids.begin(), ids.end());
        }
        o.result = verdict(o.check, before, now);
        if (o.result.empty()) {
            o.result = "corrected";
            parts_made_ += o.made.size() - 1;
            return;
        }
        for (VehicleId changed : history_.undo({})) checks_.recheck(changed);
        o.made = {o.id};
    }

    SWD& doc_;
    DocumentChecks& checks_;
    const std::set<std::string>& only_;
    History history_;
    size_t parts_made_ = 0;
};

}  // namespace

std::vector<FixOutcome> fix_document(SWD& doc, DocumentChecks& checks, const std::set<std::string>& only)
{
    std::vector<VehicleId> in_file_order;
    for (xmlNodePtr v : doc.vehicles) in_file_order.push_back(SWD::id_of(v));
    Fixing fixing(doc, checks, only);
    std::vector<FixOutcome> outcomes;
    for (const VehicleId id : in_file_order) {
        FixOutcome o;
        o.id = id;
        if (fixing.consider(o)) outcomes.push_back(std::move(o));
    }
    return outcomes;
}

}  // namespace wimdesk
