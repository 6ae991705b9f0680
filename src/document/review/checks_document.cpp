// The findings of a whole document: checked in parallel once, then kept up to date per vehicle.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <map>
#include <mutex>
#include <thread>

#include "checks.h"
#include "number_text.h"
#include "parallel.h"
#include "record_time.h"
#include "tag_path.h"
#include "task_control.h"

namespace wimdesk {

namespace {

const std::vector<Finding> NONE;
const std::string NO_LANE;

// The vehicle a division started from (itself when it is none).
VehicleId division_root(const SWD& swd, VehicleId id)
{
    for (VehicleId up = swd.divided_from(id); up != 0; up = swd.divided_from(id)) id = up;
    return id;
}

std::string vehicle_name(const SWD& swd, VehicleId id)
{
    if (auto p = swd.position_in_file(id)) return "record " + std::to_string(*p);
    const VehicleId root = division_root(swd, id);
    auto p = swd.position_in_file(root);
    return p ? "a part divided from record " + std::to_string(*p) : "a record made since opening";
}

// Calls each(i) for every i below n on worker threads, in chunks; while they work, the calling
// thread reports progress (when asked to) or works too. False when cancelled.
template <typename Each>
bool for_each_in_parallel(size_t n, Each& each, const std::function<void(size_t, size_t)>& progress,
                          const std::atomic<bool>* cancel)
{
    std::atomic<size_t> next{0}, done{0};
    std::atomic<bool> stop{false};
    constexpr size_t CHUNK = 512;
    auto work = [&] {
        for (;;) {
            if (cancel && cancel->load()) {
                stop = true;
                return;
            }
            const size_t first = next.fetch_add(CHUNK);
            if (first >= n) return;
            const size_t last = std::min(n, first + CHUNK);
            for (size_t i = first; i < last; ++i) each(i);
            done += last - first;
        }
    };
    const size_t threads = std::max(1u, std::min(std::thread::hardware_concurrency(), 16u));
    std::vector<std::thread> pool;
    for (size_t t = 1; t < threads && t * CHUNK < n; ++t) pool.emplace_back(work);
    if (progress) {
        // The calling thread reports; the workers check.
        std::thread self(work);
        while (done.load() < n && !stop.load()) {
            progress(done.load(), n);
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        self.join();
    } else {
        work();
    }
    for (std::thread& t : pool) t.join();
    return !stop.load() && !(cancel && cancel->load());
}

}  // namespace

DocumentChecks::DocumentChecks(const SWD& swd, CheckSettings settings) : swd_(swd), settings_(std::move(settings))
{
    for (const CheckInfo& c : check_table()) counts_[c.id] = 0;
}

bool DocumentChecks::check_all(const std::function<void(size_t, size_t)>& progress, const std::atomic<bool>* cancel)
{
    const std::vector<xmlNodePtr>& vehicles = swd_.vehicles;
    const size_t n = vehicles.size();
    std::vector<std::vector<Finding>> found(n);
    std::vector<PassageText> raw(n);
    std::vector<VehicleId> ids(n);  // read by the workers, whose caches hold the nodes
    std::mutex counting;
    std::map<std::string, size_t> counts;
    auto check_one = [&](size_t i) {
        found[i] = check_vehicle(swd_, vehicles[i], settings_, saved_, &raw[i]);
        ids[i] = SWD::id_of(vehicles[i]);
        if (found[i].empty()) return;
        std::lock_guard<std::mutex> lock(counting);
        for (const Finding& f : found[i]) ++counts[f.check];
    };
    if (!for_each_in_parallel(n, check_one, progress, cancel)) return false;

    VehicleId top = 0;
    for (VehicleId id : ids) top = std::max(top, id);
    // Room for the parts of divisions: growing a million entries moves them all.
    constexpr size_t PARTS_AHEAD = 4096;
    by_id_.reserve(top + 1 + PARTS_AHEAD);
    passage_.reserve(top + 1 + PARTS_AHEAD);
    by_id_.assign(top + 1, {});
    passage_.assign(top + 1, std::nullopt);
    passages_.clear();
    lanes_.clear();
    for (auto& [id, count] : counts_) count = counts[id];
    const bool duplicates = settings_.enabled("duplicate");
    if (duplicates) passages_.reserve(n);
    for (size_t i = 0; i < n; ++i) {
        if (duplicates && raw[i].us) {
            const Passage p{lane_number(raw[i].lane), *raw[i].us, ids[i]};
            passage_[ids[i]] = p;
            passages_.push_back(p);
        }
        by_id_[ids[i]] = std::move(found[i]);
    }
    sort_passages();
    // Looked up by identity without the document's index, which the window may be building.
    std::vector<xmlNodePtr> node_by_id(top + 1, nullptr);
    for (size_t i = 0; i < n; ++i) node_by_id[ids[i]] = vehicles[i];
    find_duplicates(node_by_id);
    if (progress) progress(n, n);
    return true;
}

void DocumentChecks::sort_passages()
{
    // By lane, then by time: a file in time order needs no sorting within a lane.
    std::vector<std::vector<Passage>> by_lane(lanes_.size());
    for (const Passage& p : passages_) by_lane[size_t(p.lane)].push_back(p);
    passages_.clear();
    for (auto& lane : by_lane) {
        if (!std::is_sorted(lane.begin(), lane.end())) std::sort(lane.begin(), lane.end());
        passages_.insert(passages_.end(), lane.begin(), lane.end());
    }
}

void DocumentChecks::find_duplicates(const std::vector<xmlNodePtr>& node_by_id)
{
    // Most passages have no neighbour of their lane within the window: only those that do are
    // looked at closely.
    const long long window = std::llround(settings_.thresholds.duplicate_window_s * 1e6);
    auto close = [&](size_t a, size_t b) {
        return passages_[a].lane == passages_[b].lane && passages_[b].us - passages_[a].us <= window;
    };
    for (size_t i = 0; i < passages_.size(); ++i) {
        if (!(i > 0 && close(i - 1, i)) && !(i + 1 < passages_.size() && close(i, i + 1))) continue;
        if (auto f = duplicate_of(passages_[i], [&](VehicleId id) { return node_by_id[id]; })) {
            by_id_[passages_[i].id].push_back(std::move(*f));
            ++counts_["duplicate"];
        }
    }
}

int DocumentChecks::lane_number(const std::optional<std::string>& lane)
{
    const std::string& text = lane ? *lane : NO_LANE;
    auto it = lanes_.find(text);
    if (it == lanes_.end()) it = lanes_.emplace(text, int(lanes_.size())).first;
    return it->second;
}

std::optional<DocumentChecks::Passage> DocumentChecks::passage_of(const PassageText& raw, VehicleId id)
{
    if (!raw.us) return std::nullopt;
    return Passage{lane_number(raw.lane), *raw.us, id};
}

std::vector<VehicleId> DocumentChecks::neighbours(const Passage& p) const
{
    const long long window = std::llround(settings_.thresholds.duplicate_window_s * 1e6);
    std::vector<VehicleId> out;
    auto it = std::lower_bound(passages_.begin(), passages_.end(), Passage{p.lane, p.us - window, 0});
    for (; it != passages_.end() && it->lane == p.lane && it->us <= p.us + window; ++it)
        if (it->id != p.id) out.push_back(it->id);
    return out;
}

std::optional<Finding> DocumentChecks::duplicate_of(const Passage& p,
                                                    const std::function<xmlNodePtr(VehicleId)>& node_of) const
{
    if (!settings_.enabled("duplicate")) return std::nullopt;
    const VehicleId root = division_root(swd_, p.id);
    xmlNodePtr vehicle = node_of(p.id);
    std::optional<Passage> nearest;
    for (VehicleId other : neighbours(p)) {
        if (division_root(swd_, other) == root) continue;  // the two parts of one division
        // After a save and a reopen only their axles tell the parts of a division apart.
        if (!same_passage(vehicle, node_of(other), settings_.thresholds)) continue;
        const Passage& o = *passage_[other];
        if (!nearest || std::llabs(o.us - p.us) < std::llabs(nearest->us - p.us)) nearest = o;
    }
    if (!nearest) return std::nullopt;
    return duplicate_finding(vehicle_name(swd_, nearest->id), nearest->us - p.us);
}

void DocumentChecks::store(VehicleId id, std::vector<Finding> findings)
{
    if (id >= by_id_.size()) by_id_.resize(id + 1);
    for (const Finding& f : by_id_[id]) --counts_[f.check];
    for (const Finding& f : findings) ++counts_[f.check];
    by_id_[id] = std::move(findings);
}

void DocumentChecks::refresh_duplicate(VehicleId id, std::vector<VehicleId>& changed)
{
    if (id >= by_id_.size() || id >= passage_.size() || !passage_[id]) return;
    std::vector<Finding> findings = by_id_[id];
    findings.erase(
        std::remove_if(findings.begin(), findings.end(), [](const Finding& f) { return f.check == "duplicate"; }),
        findings.end());
    if (auto f = duplicate_of(*passage_[id], [this](VehicleId v) { return swd_.vehicle_by_id(v); }))
        findings.push_back(std::move(*f));
    bool same = findings.size() == by_id_[id].size();
    for (size_t i = 0; same && i < findings.size(); ++i) same = findings[i].reason == by_id_[id][i].reason;
    if (same) return;
    store(id, std::move(findings));
    changed.push_back(id);
}

std::vector<VehicleId> DocumentChecks::recheck(VehicleId id)
{
    std::vector<VehicleId> changed{id};
    if (id >= passage_.size()) passage_.resize(id + 1);
    xmlNodePtr vehicle = swd_.vehicle_by_id(id);

    // Its place among the passages, and the neighbours before and after the change.
    std::vector<VehicleId> around;
    PassageText text;
    std::vector<Finding> findings = check_vehicle(swd_, vehicle, settings_, saved_, &text);
    const std::optional<Passage> before = passage_[id];
    const std::optional<Passage> after =
        vehicle && settings_.enabled("duplicate") ? passage_of(text, id) : std::nullopt;
    if (before) around = neighbours(*before);
    if (before && (!after || after->lane != before->lane || after->us != before->us)) {
        auto it = std::lower_bound(passages_.begin(), passages_.end(), *before);
        if (it != passages_.end() && it->id == id) passages_.erase(it);
        passage_[id].reset();
    }
    if (after && !passage_[id]) {
        passages_.insert(std::upper_bound(passages_.begin(), passages_.end(), *after), *after);
        passage_[id] = after;
    }
    if (after)
        for (VehicleId v : neighbours(*after)) around.push_back(v);

    if (after)
        if (auto f = duplicate_of(*after, [this](VehicleId v) { return swd_.vehicle_by_id(v); }))
            findings.push_back(std::move(*f));
    store(id, std::move(findings));

    std::sort(around.begin(), around.end());
    around.erase(std::unique(around.begin(), around.end()), around.end());
    for (VehicleId v : around)
        if (v != id) refresh_duplicate(v, changed);
    return changed;
}

void DocumentChecks::saved()
{
    saved_ = true;
    for (const EqualisedVehicle& e : swd_.equalised) {
        if (e.id >= by_id_.size()) continue;
        std::vector<Finding> findings = by_id_[e.id];
        findings.erase(std::remove_if(findings.begin(), findings.end(),
                                      [](const Finding& f) { return f.check == "unequal-group"; }),
                       findings.end());
        store(e.id, std::move(findings));
    }
}

const std::vector<Finding>& DocumentChecks::findings(VehicleId id) const
{
    return id < by_id_.size() ? by_id_[id] : NONE;
}

bool DocumentChecks::has_finding(VehicleId id, const std::set<std::string>& excluded) const
{
    const std::vector<Finding>& found = findings(id);
    return std::any_of(found.begin(), found.end(), [&](const Finding& f) { return !excluded.count(f.check); });
}

std::vector<size_t> DocumentChecks::with_findings(const std::vector<size_t>& view,
                                                  const std::set<std::string>& excluded, TaskControl* control) const
{
    // A vehicle's identity sits in its node: a cache miss each, so a million are read side by side.
    constexpr size_t GRAIN = 20'000, BLOCK = 4'096;
    const size_t n = view.size(), parts = worker_count(n, GRAIN);
    std::vector<std::vector<size_t>> kept(parts);
    for_each_part(n, parts, [&](size_t part, size_t begin, size_t end) {
        for (size_t first = begin; first < end; first += BLOCK) {
            check_cancel(control);
            const size_t last = std::min(end, first + BLOCK);
            for (size_t r = first; r < last; ++r) {
                if (has_finding(SWD::id_of(swd_.vehicles[view[r]]), excluded)) kept[part].push_back(view[r]);
            }
        }
    });
    std::vector<size_t> all;
    for (const auto& k : kept) all.insert(all.end(), k.begin(), k.end());
    return all;
}

}  // namespace wimdesk
