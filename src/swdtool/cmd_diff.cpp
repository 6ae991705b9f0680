// swdtool diff ORIGINAL CORRECTED: the audit of a round of corrections (docs/swdtool-check.md).
// Exit status as diff's: 0 the same vehicles and values, 1 they differ, 2 a failure.
#include <libxml/tree.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <map>
#include <memory>
#include <set>
#include <string_view>
#include <tuple>
#include <unordered_map>

#include "command_line.h"
#include "commands.h"
#include "document_load.h"
#include "error.h"
#include "file_answers.h"
#include "file_windows.h"
#include "input_files.h"
#include "json.h"
#include "leave_at_exit.h"
#include "number_text.h"
#include "parallel.h"
#include "replacing_file.h"
#include "run_command.h"
#include "sha256.h"
#include "standard_input.h"
#include "tag_path.h"
#include "vehicle_leaves.h"
#include "warning_channel.h"
#include "xml_text.h"

namespace wimdesk {

namespace {

constexpr const char* USAGE = "diff ORIGINAL CORRECTED [--format text|jsonl] [--ignore-equalisation] [-o OUT] [-q]";

struct DocFree {
    void operator()(xmlDocPtr doc) const { xmlFreeDoc(doc); }
};
using Doc = std::unique_ptr<xmlDoc, DocFree>;

// A vehicle's leaves as collect_leaves gives them.
using ElementValues = std::vector<std::pair<std::string, std::optional<std::string>>>;

std::string trimmed(const std::optional<std::string>& text) { return std::string(trim_blanks(text.value_or(""))); }

// Only the element is kept per vehicle of the corrected file; its key and values are read again
// when needed.
struct Vehicle {
    xmlNodePtr node;
    std::string time() const { return trimmed(find_text(node, "wim/ts")); }
    std::string lane() const { return trimmed(find_text(node, "wim/lane")); }
};

// Timestamp and lane in one string; no text of a parsed file holds the separator.
std::string key_of(const std::string& time, const std::string& lane) { return time + std::string(1, '\0') + lane; }

// The vehicles of a file with their texts as stored, or as the app opens it, group weights
// equalised (then what opening does by itself shows as no change).
std::vector<Vehicle> read_vehicles(const std::string& path, bool equalise, Doc& keep)
{
    LoadOptions options;
    options.equalise = equalise;
    keep.reset(parse_swd_file(path, options));
    std::vector<Vehicle> out;
    xmlNodePtr root = xmlDocGetRootElement(keep.get());
    if (!root || std::strcmp(reinterpret_cast<const char*>(root->name), "swd") != 0) return out;
    for (xmlNodePtr v : select_elements(root, "site/vehicles/vehicle")) out.push_back({v});
    return out;
}

void put_text(std::string& bytes, std::string_view text)
{
    for (size_t n = text.size();; n >>= 7) {  // the length, seven bits a byte
        bytes += char((n & 0x7f) | (n >= 0x80 ? 0x80 : 0));
        if (n < 0x80) break;
    }
    bytes += text;
}

std::string_view get_text(std::string_view& bytes)
{
    size_t n = 0;
    for (int shift = 0;; shift += 7) {
        const auto c = static_cast<unsigned char>(bytes.front());
        bytes.remove_prefix(1);
        n |= size_t(c & 0x7f) << shift;
        if (!(c & 0x80)) break;
    }
    std::string_view text = bytes.substr(0, n);
    bytes.remove_prefix(n);
    return text;
}

// A vehicle's element values in a few bytes: path, whether it has a text, the text.
void put_values(std::string& bytes, xmlNodePtr vehicle)
{
    collect_leaves(vehicle, "", [&bytes](const std::string& path, const std::optional<std::string>& value) {
        put_text(bytes, path);
        bytes += value ? '\1' : '\0';
        if (value) put_text(bytes, *value);
    });
}

ElementValues get_values(std::string_view bytes)
{
    ElementValues out;
    while (!bytes.empty()) {
        std::string path(get_text(bytes));
        const bool has_text = bytes.front() == '\1';
        bytes.remove_prefix(1);
        if (has_text)
            out.emplace_back(std::move(path), std::string(get_text(bytes)));
        else
            out.emplace_back(std::move(path), std::nullopt);
    }
    return out;
}

// The original's vehicles flattened into one buffer (time, lane, element values), so that its
// tree is freed before the corrected file is read: the diff holds one tree, not two. Flattened on
// the calling thread: after workers did it, the corrected file's parse took heaps other than
// those the freed tree left, and the peak grew by half.
class FlatVehicles {
public:
    FlatVehicles(const std::string& path, bool equalise)
    {
        Doc doc;
        for (const Vehicle& v : read_vehicles(path, equalise, doc)) {
            starts_.push_back(bytes_.size());
            put_text(bytes_, v.time());
            put_text(bytes_, v.lane());
            put_values(bytes_, v.node);
        }
        starts_.push_back(bytes_.size());
    }
    size_t size() const { return starts_.size() - 1; }
    std::string time(size_t i) const { return std::string(fields(i).time); }
    std::string lane(size_t i) const { return std::string(fields(i).lane); }
    std::string key(size_t i) const
    {
        const Fields f = fields(i);
        return key_of(std::string(f.time), std::string(f.lane));
    }
    // The element values as put_values wrote them.
    std::string_view values(size_t i) const { return fields(i).values; }

private:
    struct Fields {
        std::string_view time, lane, values;
    };
    Fields fields(size_t i) const
    {
        std::string_view rest(bytes_.data() + starts_[i], starts_[i + 1] - starts_[i]);
        Fields f;
        f.time = get_text(rest);
        f.lane = get_text(rest);
        f.values = rest;
        return f;
    }
    std::string bytes_;
    std::vector<size_t> starts_;
};

struct Change {
    std::string path;
    std::optional<std::string> before, after;
};

std::vector<Change> changes(const ElementValues& a, const ElementValues& b)
{
    std::vector<Change> out;
    // Nearly always both records hold the same paths in the same order.
    bool same_paths = a.size() == b.size();
    for (size_t i = 0; same_paths && i < a.size(); ++i) same_paths = a[i].first == b[i].first;
    if (same_paths) {
        for (size_t i = 0; i < a.size(); ++i)
            if (a[i].second != b[i].second) out.push_back({a[i].first, a[i].second, b[i].second});
        return out;
    }
    std::map<std::string, std::optional<std::string>> in_b(b.begin(), b.end());
    std::set<std::string> seen;
    for (const auto& [path, value] : a) {
        seen.insert(path);
        auto it = in_b.find(path);
        if (it == in_b.end())
            out.push_back({path, value, std::nullopt});
        else if (it->second != value)
            out.push_back({path, value, it->second});
    }
    for (const auto& [path, value] : b)
        if (!seen.count(path)) out.push_back({path, std::nullopt, value});
    return out;
}

class Report {
public:
    Report(bool jsonl, const ChunkSink& out) : jsonl_(jsonl), out_(out) {}

    void vehicle(const char* status, const std::string& time, const std::string& lane, int part,
                 const std::vector<Change>& cs)
    {
        differ = true;
        if (!jsonl_) {
            // A text of the file never breaks a line of the report nor reaches the terminal as a control.
            out(escape_controls(time) + "  lane " + escape_controls(lane) + "  " + status +
                (part ? " part " + std::to_string(part) : "") + "\n");
            for (const Change& c : cs)
                out("  " + escape_controls(c.path) + ": " + text(c.before) + " -> " + text(c.after) + "\n");
            return;
        }
        std::string line = "{\"time\":" + json_string(time) + ",\"lane\":" + json_string(lane) +
                           ",\"status\":" + json_string(status) +
                           ",\"part\":" + (part ? std::to_string(part) : std::string("null")) + ",\"changes\":[";
        for (size_t i = 0; i < cs.size(); ++i)
            line += std::string(i ? "," : "") + "{\"path\":" + json_string(cs[i].path) +
                    ",\"old\":" + json(cs[i].before) + ",\"new\":" + json(cs[i].after) + "}";
        out(line + "]}\n");
    }

    bool differ = false;

private:
    static std::string text(const std::optional<std::string>& t)
    {
        return t ? escape_controls(*t) : std::string("(none)");
    }
    static std::string json(const std::optional<std::string>& t) { return t ? json_string(*t) : std::string("null"); }
    void out(const std::string& s) const { out_(s); }
    bool jsonl_;
    const ChunkSink& out_;
};

// Which corrected records each original takes, matched by timestamp and lane in file order among
// equal keys: the next of its key, or for the last original of a key every record left of it
// (the parts of a division); none when the key ran out.
struct Matches {
    std::vector<size_t> records;  // corrected records, original by original
    std::vector<size_t> starts;   // original i takes records[starts[i]] up to records[starts[i + 1]]
    size_t count(size_t i) const { return starts[i + 1] - starts[i]; }
};

Matches match(const FlatVehicles& original, const std::vector<Vehicle>& corrected)
{
    struct Keyed {
        std::vector<size_t> candidates;  // corrected records of the key, in file order
        size_t next = 0;                 // the first candidate not yet taken
        size_t left = 0;                 // originals of the key still to come
    };
    std::unordered_map<std::string, Keyed> keyed;
    keyed.reserve(corrected.size());
    for (size_t j = 0; j < corrected.size(); ++j)
        keyed[key_of(corrected[j].time(), corrected[j].lane())].candidates.push_back(j);
    std::vector<Keyed*> of_original(original.size());
    for (size_t i = 0; i < original.size(); ++i) {
        Keyed& k = keyed[original.key(i)];
        ++k.left;
        of_original[i] = &k;  // stable: unordered_map never moves its elements
    }
    Matches m;
    m.starts.reserve(original.size() + 1);
    for (size_t i = 0; i < original.size(); ++i) {
        m.starts.push_back(m.records.size());
        Keyed& k = *of_original[i];
        const bool last_of_key = --k.left == 0;
        while (k.next < k.candidates.size()) {
            m.records.push_back(k.candidates[k.next++]);
            if (!last_of_key) break;
        }
    }
    m.starts.push_back(m.records.size());
    return m;
}

// Nearly every record is unchanged; finding which, side by side, is most of the work.
std::vector<char> unchanged_records(const FlatVehicles& original, const std::vector<Vehicle>& corrected,
                                    const Matches& m)
{
    std::vector<char> unchanged(original.size(), 0);
    for_each_part(original.size(), worker_count(original.size(), 2000), [&](size_t, size_t begin, size_t end) {
        std::string flat;
        for (size_t i = begin; i < end; ++i) {
            if (m.count(i) != 1) continue;
            flat.clear();
            put_values(flat, corrected[m.records[m.starts[i]]].node);
            unchanged[i] = flat == original.values(i);
        }
    });
    return unchanged;
}

struct DiffOptions {
    std::vector<std::string> files;
    bool jsonl = false;
    bool equalise = false;
};

// --- the diff in bounded memory: each file read window by window ---
//
// A first pass keeps of every vehicle its key (time and lane) and a digest of its element
// values; the matching works on them alone. A record whose digest equals its match's is
// unchanged; the values of the corrected records that are not are kept from a second pass over
// the corrected file, and the report is made in a last pass over the original, in its order.

using Digest = std::array<std::uint8_t, 16>;

Digest digest_of(std::string_view flat)
{
    const Sha256Digest full = sha256(flat);
    Digest d;
    std::copy(full.begin(), full.begin() + d.size(), d.begin());
    return d;
}

// The keys of a file's vehicles in one buffer, and their digests.
struct KeyedFile {
    std::string keys;
    std::vector<uint64_t> starts{0};
    std::vector<Digest> digests;
    size_t size() const { return digests.size(); }
    std::string_view key(size_t i) const { return std::string_view(keys).substr(starts[i], starts[i + 1] - starts[i]); }
    std::string time(size_t i) const { return std::string(key(i).substr(0, key(i).find('\0'))); }
    std::string lane(size_t i) const { return std::string(key(i).substr(key(i).find('\0') + 1)); }
};

bool read_keys(const std::string& path, bool equalise, KeyedFile& out)
{
    StreamedFile file;
    return read_trees_in_windows(
        path, equalise,
        [&out](const std::vector<xmlNodePtr>& vehicles, size_t) -> std::function<void()> {
            auto keys = std::make_shared<std::vector<std::pair<std::string, Digest>>>();
            keys->reserve(vehicles.size());
            std::string flat;
            for (xmlNodePtr v : vehicles) {
                const Vehicle vehicle{v};
                flat.clear();
                put_values(flat, v);
                keys->emplace_back(key_of(vehicle.time(), vehicle.lane()), digest_of(flat));
            }
            return [&out, keys] {
                for (const auto& [key, digest] : *keys) {
                    out.keys += key;
                    out.starts.push_back(out.keys.size());
                    out.digests.push_back(digest);
                }
            };
        },
        file);
}

// As match() does it, on the keys alone: equal keys sorted side by side, in file order.
Matches match_keys(const KeyedFile& original, const KeyedFile& corrected)
{
    auto order_of = [](const KeyedFile& f) {
        std::vector<uint32_t> order(f.size());
        for (size_t i = 0; i < order.size(); ++i) order[i] = uint32_t(i);
        std::stable_sort(order.begin(), order.end(), [&f](uint32_t a, uint32_t b) { return f.key(a) < f.key(b); });
        return order;
    };
    const std::vector<uint32_t> a = order_of(original), b = order_of(corrected);
    // Per original, how many corrected records it takes and from where in b.
    std::vector<uint32_t> first(original.size(), 0), count(original.size(), 0);
    size_t j = 0;
    for (size_t i = 0; i < a.size();) {
        const std::string_view key = original.key(a[i]);
        size_t end = i;
        while (end < a.size() && original.key(a[end]) == key) ++end;
        while (j < b.size() && corrected.key(b[j]) < key) ++j;
        size_t candidates = j;
        while (candidates < b.size() && corrected.key(b[candidates]) == key) ++candidates;
        for (size_t k = i; k < end; ++k) {
            const size_t left = candidates - j;
            const size_t take = k + 1 == end ? left : std::min<size_t>(left, 1);
            first[a[k]] = uint32_t(j);
            count[a[k]] = uint32_t(take);
            j += take;
        }
        j = candidates;
        i = end;
    }
    Matches m;
    m.starts.reserve(original.size() + 1);
    for (size_t i = 0; i < original.size(); ++i) {
        m.starts.push_back(m.records.size());
        for (uint32_t k = 0; k < count[i]; ++k) m.records.push_back(b[first[i] + k]);
    }
    m.starts.push_back(m.records.size());
    return m;
}

// The flattened values of the corrected records that differ from their original or are parts of
// a division, read in a pass over the corrected file; `matched` marks every record an original
// takes.
std::unordered_map<uint32_t, std::string> differing_values(const DiffOptions& o, const KeyedFile& original,
                                                           const KeyedFile& corrected, const Matches& m,
                                                           std::vector<bool>& matched)
{
    std::vector<uint32_t> wanted;
    matched.assign(corrected.size(), false);
    for (size_t i = 0; i < original.size(); ++i)
        for (size_t p = m.starts[i]; p < m.starts[i + 1]; ++p) {
            const size_t j = m.records[p];
            matched[j] = true;
            if (m.count(i) != 1 || corrected.digests[j] != original.digests[i]) wanted.push_back(uint32_t(j));
        }
    std::sort(wanted.begin(), wanted.end());
    std::unordered_map<uint32_t, std::string> values;
    if (wanted.empty()) return values;
    StreamedFile file;
    const bool read = read_trees_in_windows(
        o.files[1], o.equalise,
        [&](const std::vector<xmlNodePtr>& vehicles, size_t first) -> std::function<void()> {
            auto found = std::make_shared<std::vector<std::pair<uint32_t, std::string>>>();
            auto it = std::lower_bound(wanted.begin(), wanted.end(), uint32_t(first));
            for (; it != wanted.end() && *it < first + vehicles.size(); ++it) {
                std::string flat;
                put_values(flat, vehicles[*it - first]);
                found->emplace_back(*it, std::move(flat));
            }
            return [&values, found] {
                for (auto& [j, flat] : *found) values.emplace(j, std::move(flat));
            };
        },
        file);
    if (!read) throw Error(o.files[1] + ": the file changed while it was read");
    return values;
}

// An original's changes against each corrected record it takes that differs: (original, part,
// changes), in order.
using ChangeLines = std::vector<std::tuple<size_t, size_t, std::vector<Change>>>;

ChangeLines window_changes(const std::vector<xmlNodePtr>& vehicles, size_t first, const Matches& m,
                           const std::unordered_map<uint32_t, std::string>& values)
{
    ChangeLines lines;
    std::string flat;
    for (size_t k = 0; k < vehicles.size(); ++k) {
        const size_t i = first + k;
        std::optional<ElementValues> mine;  // read only when a record differs
        for (size_t p = 0; p < m.count(i); ++p) {
            const auto it = values.find(uint32_t(m.records[m.starts[i] + p]));
            if (it == values.end()) continue;  // unchanged
            if (!mine) {
                flat.clear();
                put_values(flat, vehicles[k]);
                mine = get_values(flat);
            }
            lines.emplace_back(i, p, changes(*mine, get_values(it->second)));
        }
    }
    return lines;
}

// The report in bounded memory; false when a file is no plain list the windows can read.
bool compare_in_windows(const DiffOptions& o, const ChunkSink& out, int& status)
{
    KeyedFile original, corrected;
    if (!read_keys(o.files[0], o.equalise, original) || !read_keys(o.files[1], o.equalise, corrected)) return false;
    if (original.size() > UINT32_MAX || corrected.size() > UINT32_MAX) return false;
    const Matches m = match_keys(original, corrected);
    std::vector<bool> matched;
    const std::unordered_map<uint32_t, std::string> values = differing_values(o, original, corrected, m, matched);

    Report report(o.jsonl, out);
    std::vector<size_t> removed;
    StreamedFile file;
    const bool read = read_trees_in_windows(
        o.files[0], o.equalise,
        [&](const std::vector<xmlNodePtr>& vehicles, size_t first) -> std::function<void()> {
            auto lines = std::make_shared<ChangeLines>(window_changes(vehicles, first, m, values));
            return [&, lines, first, n = vehicles.size()] {
                for (size_t i = first; i < first + n; ++i)
                    if (m.count(i) == 0) removed.push_back(i);
                for (const auto& [i, p, cs] : *lines) {
                    if (m.count(i) > 1)
                        report.vehicle("divided", original.time(i), original.lane(i), int(p + 1), cs);
                    else if (!cs.empty())
                        report.vehicle("changed", original.time(i), original.lane(i), 0, cs);
                }
            };
        },
        file);
    if (!read) throw Error(o.files[0] + ": the file changed while it was read");
    for (size_t i : removed) report.vehicle("only in original", original.time(i), original.lane(i), 0, {});
    for (size_t j = 0; j < corrected.size(); ++j)
        if (!matched[j]) report.vehicle("only in corrected", corrected.time(j), corrected.lane(j), 0, {});
    status = report.differ ? 1 : 0;
    return true;
}

int compare(const DiffOptions& o, const ChunkSink& out)
{
    const FlatVehicles original(o.files[0], o.equalise);
    Doc keep_b;
    const std::vector<Vehicle> corrected = read_vehicles(o.files[1], o.equalise, keep_b);
    const Matches m = match(original, corrected);
    const std::vector<char> unchanged = unchanged_records(original, corrected, m);

    std::vector<bool> matched(corrected.size(), false);
    std::vector<size_t> removed;
    Report report(o.jsonl, out);
    std::string flat;
    for (size_t i = 0; i < original.size(); ++i) {
        const size_t parts = m.count(i);
        if (parts == 0) {
            removed.push_back(i);
            continue;
        }
        std::optional<ElementValues> values;  // read only when a record differs
        for (size_t p = 0; p < parts; ++p) {
            const size_t j = m.records[m.starts[i] + p];
            matched[j] = true;
            if (unchanged[i]) continue;
            flat.clear();
            put_values(flat, corrected[j].node);
            if (!values) values = get_values(original.values(i));
            std::vector<Change> cs = changes(*values, get_values(flat));
            if (parts > 1)
                report.vehicle("divided", original.time(i), original.lane(i), int(p + 1), cs);
            else if (!cs.empty())
                report.vehicle("changed", original.time(i), original.lane(i), 0, cs);
        }
    }
    for (size_t i : removed) report.vehicle("only in original", original.time(i), original.lane(i), 0, {});
    for (size_t j = 0; j < corrected.size(); ++j)
        if (!matched[j]) report.vehicle("only in corrected", corrected[j].time(), corrected[j].lane(), 0, {});
    leave_at_exit(keep_b);
    return report.differ ? 1 : 0;
}

int run_diff(const std::vector<std::string>& args)
{
    failures_exit_with(2);
    CommandLine line("diff", USAGE,
                     "The audit of a round of corrections: every vehicle whose values differ between ORIGINAL and "
                     "CORRECTED. Exits 0 when they are the same, 1 when they differ, 2 on a failure.");
    DiffOptions o;
    std::string format = "text", output;
    bool quiet = false;
    o.files.resize(2);
    line.argument("ORIGINAL", o.files[0], "the file as it was (- for the standard input)");
    line.argument("CORRECTED", o.files[1], "the file as corrected (- for the standard input)");
    line.format(format, {"text", "jsonl"});
    line.app().add_flag("--ignore-equalisation", o.equalise,
                        "read both files as the application opens them, group weights equalised");
    line.output(output);
    line.quiet(quiet);
    if (!line.parse(args)) return 0;
    o.jsonl = format == "jsonl";
    if (o.files[0] == "-" && o.files[1] == "-")
        line.refuse("only one of ORIGINAL and CORRECTED can be the standard input");
    std::optional<InputFile> input;
    for (std::string& file : o.files)
        if (file == "-") file = input.emplace(file).path();
    std::optional<SilencedWarnings> silenced;
    if (quiet) silenced.emplace();
    int status = 0;
    write_output(output.empty() ? "-" : output, [&](const ChunkSink& put) {
        // Nothing is written before both files read: a file the windows cannot stand for is read
        // whole, and its fault reported as always.
        if (!compare_in_windows(o, put, status)) status = compare(o, put);
    });
    return status;
}

const bool registered = register_command("diff", USAGE, run_diff);

}  // namespace

}  // namespace wimdesk
