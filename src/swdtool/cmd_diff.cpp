// swdtool diff ORIGINAL CORRECTED: the audit of a round of corrections (docs/swdtool-check.md).
// Exit status as diff's: 0 the same vehicles and values, 1 they differ, 2 a failure.
#include <libxml/tree.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <set>
#include <unordered_map>

#include "commands.h"
#include "document_load.h"
#include "error.h"
#include "json.h"
#include "leave_at_exit.h"
#include "number_text.h"
#include "tag_path.h"

namespace wimdesk {

namespace {

constexpr const char* USAGE = "diff ORIGINAL CORRECTED [--format text|jsonl]";

struct DocFree {
    void operator()(xmlDocPtr doc) const { xmlFreeDoc(doc); }
};
using Doc = std::unique_ptr<xmlDoc, DocFree>;

// Every leaf element of a vehicle: its path ("wim/gvw", "wim/acws/w[2]", "anpr/lp/@conf" for an
// attribute) and its text. Items of the lists, and any element whose name repeats among its
// siblings, carry their number from 1.
using ElementValues = std::vector<std::pair<std::string, std::optional<std::string>>>;

bool is_list(const xmlChar* name)
{
    static const std::set<std::string> lists = {"acws", "abws", "ads", "temps", "sss", "tyretype", "altclss"};
    return lists.count(reinterpret_cast<const char*>(name)) > 0;
}

void collect(xmlNodePtr element, const std::string& path, ElementValues& out)
{
    for (xmlAttrPtr a = element->properties; a; a = a->next) {
        xmlChar* value = xmlNodeGetContent(reinterpret_cast<xmlNodePtr>(a));
        out.emplace_back(path + "/@" + reinterpret_cast<const char*>(a->name),
                         std::string(value ? reinterpret_cast<const char*>(value) : ""));
        xmlFree(value);
    }
    // A vehicle's elements have few children: counting names in a short list beats a map per element.
    struct Name {
        const xmlChar* name;
        int count = 0, number = 0;
    };
    std::vector<Name> names;
    auto entry = [&names](const xmlChar* name) -> Name& {
        for (Name& n : names)
            if (xmlStrEqual(n.name, name)) return n;
        return names.emplace_back(Name{name});
    };
    for (xmlNodePtr c = element->children; c; c = c->next)
        if (c->type == XML_ELEMENT_NODE) ++entry(c->name).count;
    const bool list = is_list(element->name);
    bool leaf = true;
    for (xmlNodePtr c = element->children; c; c = c->next) {
        if (c->type != XML_ELEMENT_NODE) continue;
        leaf = false;
        std::string step = path.empty() ? std::string() : path + "/";
        step += reinterpret_cast<const char*>(c->name);
        Name& n = entry(c->name);
        if (list || n.count > 1) step += "[" + std::to_string(++n.number) + "]";
        collect(c, step, out);
    }
    if (leaf && !path.empty()) out.emplace_back(path, element_text(element));
}

ElementValues element_values(xmlNodePtr vehicle)
{
    ElementValues out;
    collect(vehicle, "", out);
    return out;
}

bool same_text(const xmlChar* a, const xmlChar* b) { return (!a && !b) || (a && b && xmlStrEqual(a, b)); }

bool same_siblings(xmlNodePtr a, xmlNodePtr b);

// True only when both nodes are alike down to every descendant, so that their values are equal
// without reading them out; anything unusual is left to the full comparison.
bool same_node(xmlNodePtr a, xmlNodePtr b)
{
    if (a->type != b->type) return false;
    switch (a->type) {
    case XML_TEXT_NODE:
    case XML_CDATA_SECTION_NODE:
    case XML_COMMENT_NODE: return same_text(a->content, b->content);
    case XML_ELEMENT_NODE: {
        if (!xmlStrEqual(a->name, b->name)) return false;
        xmlAttrPtr pa = a->properties, pb = b->properties;
        for (; pa && pb; pa = pa->next, pb = pb->next)
            if (!xmlStrEqual(pa->name, pb->name) || !same_siblings(pa->children, pb->children)) return false;
        return !pa && !pb && same_siblings(a->children, b->children);
    }
    default: return false;
    }
}

bool same_siblings(xmlNodePtr a, xmlNodePtr b)
{
    for (; a && b; a = a->next, b = b->next)
        if (!same_node(a, b)) return false;
    return !a && !b;
}

std::string trimmed(const std::optional<std::string>& text) { return std::string(trim_blanks(text.value_or(""))); }

// Only the element is kept per vehicle; its key and values are read again when needed, so the
// diff holds little beside the two trees.
struct Vehicle {
    xmlNodePtr node;
    std::string time() const { return trimmed(find_text(node, "wim/ts")); }
    std::string lane() const { return trimmed(find_text(node, "wim/lane")); }
    // Timestamp and lane in one string; no text of a parsed file holds the separator.
    std::string key() const { return time() + std::string(1, '\0') + lane(); }
};

// The vehicles of a file opened as the app opens it, group weights equalised: both files, so that
// what opening does by itself shows as no change.
std::vector<Vehicle> read_vehicles(const std::string& path, Doc& keep)
{
    keep.reset(parse_swd_file(path));
    std::vector<Vehicle> out;
    xmlNodePtr root = xmlDocGetRootElement(keep.get());
    if (!root || std::strcmp(reinterpret_cast<const char*>(root->name), "swd") != 0) return out;
    for (xmlNodePtr v : select_elements(root, "site/vehicles/vehicle")) out.push_back({v});
    return out;
}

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
    explicit Report(bool jsonl) : jsonl_(jsonl) {}

    void vehicle(const char* status, const Vehicle& v, int part, const std::vector<Change>& cs)
    {
        differ = true;
        if (!jsonl_) {
            out(v.time() + "  lane " + v.lane() + "  " + status + (part ? " part " + std::to_string(part) : "") + "\n");
            for (const Change& c : cs) out("  " + c.path + ": " + text(c.before) + " -> " + text(c.after) + "\n");
            return;
        }
        std::string line = "{\"time\":" + json_string(v.time()) + ",\"lane\":" + json_string(v.lane()) +
                           ",\"status\":" + json_string(status) +
                           ",\"part\":" + (part ? std::to_string(part) : std::string("null")) + ",\"changes\":[";
        for (size_t i = 0; i < cs.size(); ++i)
            line += std::string(i ? "," : "") + "{\"path\":" + json_string(cs[i].path) +
                    ",\"old\":" + json(cs[i].before) + ",\"new\":" + json(cs[i].after) + "}";
        out(line + "]}\n");
    }

    bool differ = false;

private:
    static std::string text(const std::optional<std::string>& t) { return t ? *t : std::string("(none)"); }
    static std::string json(const std::optional<std::string>& t) { return t ? json_string(*t) : std::string("null"); }
    static void out(const std::string& s)
    {
        if (std::fwrite(s.data(), 1, s.size(), stdout) != s.size()) throw Error("Cannot write to standard output");
    }
    bool jsonl_;
};

int compare(const std::string& original_path, const std::string& corrected_path, bool jsonl)
{
    Doc keep_a, keep_b;
    const std::vector<Vehicle> original = read_vehicles(original_path, keep_a);
    const std::vector<Vehicle> corrected = read_vehicles(corrected_path, keep_b);

    // Matched by timestamp and lane, in file order among equal keys.
    struct Keyed {
        std::vector<size_t> candidates;  // corrected records of the key, in file order
        size_t next = 0;                 // the first candidate not yet taken
        size_t left = 0;                 // originals of the key still to come
    };
    std::unordered_map<std::string, Keyed> keyed;
    keyed.reserve(corrected.size());
    for (size_t j = 0; j < corrected.size(); ++j) keyed[corrected[j].key()].candidates.push_back(j);
    std::vector<Keyed*> of_original(original.size());
    for (size_t i = 0; i < original.size(); ++i) {
        Keyed& k = keyed[original[i].key()];
        ++k.left;
        of_original[i] = &k;  // stable: unordered_map never moves its elements
    }
    std::vector<bool> matched(corrected.size(), false);
    std::vector<size_t> removed;
    Report report(jsonl);

    for (size_t i = 0; i < original.size(); ++i) {
        const Vehicle& a = original[i];
        Keyed& k = *of_original[i];
        const bool last_of_key = --k.left == 0;
        if (k.next >= k.candidates.size()) {
            removed.push_back(i);
            continue;
        }
        // The last original of a key takes every record left of it: the parts of a division.
        const size_t parts = last_of_key ? k.candidates.size() - k.next : 1;
        std::optional<ElementValues> values;  // read only when a record differs
        for (size_t p = 0; p < parts; ++p) {
            const size_t j = k.candidates[k.next++];
            matched[j] = true;
            xmlNodePtr b = corrected[j].node;
            if (parts == 1 && same_node(a.node, b)) continue;
            if (!values) values = element_values(a.node);
            std::vector<Change> cs = changes(*values, element_values(b));
            if (parts > 1)
                report.vehicle("divided", a, int(p + 1), cs);
            else if (!cs.empty())
                report.vehicle("changed", a, 0, cs);
        }
    }
    for (size_t i : removed) report.vehicle("only in original", original[i], 0, {});
    for (size_t j = 0; j < corrected.size(); ++j)
        if (!matched[j]) report.vehicle("only in corrected", corrected[j], 0, {});
    leave_at_exit(keep_a);
    leave_at_exit(keep_b);
    return report.differ ? 1 : 0;
}

int run_diff(const std::vector<std::string>& args)
{
    try {
        std::vector<std::string> files;
        std::string format = "text";
        for (size_t i = 0; i < args.size(); ++i) {
            if (args[i] == "--format" && i + 1 < args.size())
                format = args[++i];
            else if (!args[i].empty() && args[i][0] != '-')
                files.push_back(args[i]);
            else
                throw Error("diff: unexpected argument '" + args[i] + "'\nusage: swdtool " + USAGE);
        }
        if (files.size() != 2) throw Error(std::string("usage: swdtool ") + USAGE);
        if (format != "text" && format != "jsonl")
            throw Error("diff: unknown format '" + format + "' (text or jsonl)\nusage: swdtool " + USAGE);
        const int status = compare(files[0], files[1], format == "jsonl");
        if (std::fflush(stdout) != 0) throw Error("Cannot write to standard output");
        return status;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 2;
    }
}

const bool registered = register_command("diff", USAGE, run_diff);

}  // namespace

}  // namespace wimdesk
