// swdtool check FILE: the findings of the checks, one line each (docs/swdtool-check.md).
#include <cstdio>
#include <filesystem>
#include <memory>
#include <set>

#include "check_settings.h"
#include "checks.h"
#include "commands.h"
#include "error.h"
#include "export_table.h"
#include "json.h"
#include "number_text.h"
#include "site_health.h"
#include "site_table.h"
#include "tag_path.h"
#include "utilities.h"
#include "xml_text.h"

namespace wimdesk {

namespace {

constexpr const char* USAGE = "check FILE [--format text|csv|jsonl] [--only ID,...] [--site]";

struct Options {
    std::string path, format = "text";
    std::set<std::string> only;
    bool site = false;
};

[[noreturn]] void unknown_check(const std::string& id)
{
    std::string all;
    for (const CheckInfo& c : check_table()) {
        if (!all.empty()) all += ", ";
        all += c.id;
    }
    throw Error("check: no check has the id '" + id + "' (" + all + ")\nusage: swdtool " + USAGE);
}

std::set<std::string> check_ids(const std::string& list)
{
    std::set<std::string> ids;
    size_t start = 0;
    for (;;) {
        size_t comma = list.find(',', start);
        std::string id = list.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
        bool known = false;
        for (const CheckInfo& c : check_table()) known = known || id == c.id;
        if (!known) unknown_check(id);
        ids.insert(id);
        if (comma == std::string::npos) return ids;
        start = comma + 1;
    }
}

Options parse_options(const std::vector<std::string>& args)
{
    Options o;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (a == "--format" && i + 1 < args.size()) {
            o.format = args[++i];
        } else if (a == "--only" && i + 1 < args.size()) {
            o.only = check_ids(args[++i]);
        } else if (a == "--site") {
            o.site = true;
        } else if (o.path.empty() && !a.empty() && a[0] != '-') {
            o.path = a;
        } else {
            throw Error("check: unexpected argument '" + a + "'\nusage: swdtool " + USAGE);
        }
    }
    if (o.path.empty()) throw Error(std::string("usage: swdtool ") + USAGE);
    if (o.format != "text" && o.format != "csv" && o.format != "jsonl")
        throw Error("check: unknown format '" + o.format + "' (text, csv or jsonl)\nusage: swdtool " + USAGE);
    if (o.site && !o.only.empty())
        throw Error(std::string("check: --only does not apply to --site\nusage: swdtool ") + USAGE);
    return o;
}

void out(const std::string& text)
{
    if (std::fwrite(text.data(), 1, text.size(), stdout) != text.size()) throw Error("Cannot write to standard output");
}

std::string json_or_null(const std::optional<std::string>& text)
{
    return text ? json_string(*text) : std::string("null");
}

// What one vehicle's texts say in every line of its findings.
struct VehicleTexts {
    std::string position;
    std::optional<std::string> time, lane, cls;
};

std::string finding_line(const std::string& format, const VehicleTexts& v, const Finding& f)
{
    const std::string& position = v.position;
    const auto &time = v.time, &lane = v.lane, &cls = v.cls;
    if (format == "text")  // one line, whatever the file's texts hold
        return escape_controls(position + "  " + time.value_or("-") + "  lane " + lane.value_or("-") + "  class " +
                               cls.value_or("-") + "  " + f.check + ": " + f.reason +
                               (f.suggestion.text.empty() ? "" : " [" + f.suggestion.text + "]")) +
               "\n";
    if (format == "csv")
        return position + "," + csv_quote(time.value_or("")) + "," + csv_quote(lane.value_or("")) + "," +
               csv_quote(cls.value_or("")) + "," + f.check + "," + csv_quote(f.reason) + "," +
               csv_quote(f.suggestion.text) + "\n";
    return "{\"position\":" + (position.empty() ? std::string("null") : position) + ",\"time\":" + json_or_null(time) +
           ",\"lane\":" + json_or_null(lane) + ",\"class\":" + json_or_null(cls) +
           ",\"check\":" + json_string(f.check) + ",\"reason\":" + json_string(f.reason) +
           ",\"suggestion\":" + (f.suggestion.text.empty() ? std::string("null") : json_string(f.suggestion.text)) +
           "}\n";
}

void print_findings(const SWD& doc, const DocumentChecks& checks, const Options& o)
{
    if (o.format == "csv") out("position,time,lane,class,check,reason,suggestion\n");
    std::map<std::string, size_t> counts;
    for (const CheckInfo& c : check_table())
        if ((o.only.empty() || o.only.count(c.id)) && checks.settings().enabled(c.id)) counts[c.id] = 0;
    for (xmlNodePtr v : doc.vehicles) {
        const VehicleId id = SWD::id_of(v);
        const auto& findings = checks.findings(id);
        if (findings.empty()) continue;
        const VehicleTexts texts{doc.position_in_file(id) ? std::to_string(*doc.position_in_file(id)) : "",
                                 find_text(v, "wim/ts"), find_text(v, "wim/lane"), find_text(v, "wim/cls")};
        for (const Finding& f : findings) {
            if (!o.only.empty() && !o.only.count(f.check)) continue;
            ++counts[f.check];
            out(finding_line(o.format, texts, f));
        }
    }
    if (o.format != "text") return;
    out("\ncounts:\n");
    for (const CheckInfo& c : check_table())
        if (counts.count(c.id)) out("  " + std::string(c.id) + ": " + std::to_string(counts[c.id]) + "\n");
}

int run_check(const std::vector<std::string>& args)
{
    const Options o = parse_options(args);
    const std::string folder = std::filesystem::path(o.path).parent_path().string();
    const std::string classes = (folder.empty() ? std::string(".") : folder) + "/vehicle_classes.conf";
    std::error_code ec;
    if (!std::filesystem::is_regular_file(classes, ec))
        throw Error("check: " + o.path + " has no vehicle_classes.conf beside it (" + classes + " not found)");
    CheckSettings settings = load_check_settings(check_settings_path(o.path));
    SWD doc(o.path, classes);
    if (o.site) {
        print_site_health(site_health(doc, settings.site), o.format, out);
    } else {
        DocumentChecks checks(doc, settings);
        checks.check_all();
        print_findings(doc, checks, o);
    }
    if (std::fflush(stdout) != 0) throw Error("Cannot write to standard output");
    return 0;
}

const bool registered = register_command("check", USAGE, run_check);

}  // namespace

}  // namespace wimdesk
