// swdtool check FILE: the findings of the checks, one line each (docs/swdtool-check.md).
#include <cstdio>
#include <filesystem>
#include <memory>
#include <set>

#include "check_settings.h"
#include "checks.h"
#include "command_line.h"
#include "commands.h"
#include "error.h"
#include "export_table.h"
#include "json.h"
#include "number_text.h"
#include "progress.h"
#include "replacing_file.h"
#include "run_command.h"
#include "site_health.h"
#include "site_table.h"
#include "standard_input.h"
#include "tag_path.h"
#include "utilities.h"
#include "warning_channel.h"
#include "xml_text.h"

namespace wimdesk {

namespace {

constexpr const char* USAGE =
    "check FILE [--format text|csv|jsonl] [--only ID,...] [--fail-on ID,...] [--site] [-o OUT] [-q] [--progress]";

struct Options {
    std::string path, format = "text", output;
    std::set<std::string> only;
    std::optional<std::set<std::string>> fail_on;
    bool site = false, quiet = false;
    int progress = 0;
};

[[noreturn]] void unknown_check(const CommandLine& line, const std::string& id)
{
    std::string all;
    for (const CheckInfo& c : check_table()) {
        if (!all.empty()) all += ", ";
        all += c.id;
    }
    line.refuse("no check has the id '" + id + "' (" + all + ")");
}

std::set<std::string> check_ids(const CommandLine& line, const std::string& list)
{
    std::set<std::string> ids;
    size_t start = 0;
    for (;;) {
        size_t comma = list.find(',', start);
        std::string id = list.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
        bool known = false;
        for (const CheckInfo& c : check_table()) known = known || id == c.id;
        if (!known) unknown_check(line, id);
        ids.insert(id);
        if (comma == std::string::npos) return ids;
        start = comma + 1;
    }
}

// False after --help.
bool parse_options(const std::vector<std::string>& args, Options& o)
{
    CommandLine line("check", USAGE,
                     "Runs the checks on every vehicle of an SWD file, opened as the application opens it, and "
                     "prints the findings; with --site, the site-health table instead.");
    std::string only, fail_on;
    line.argument("FILE", o.path, "the SWD file (- for the standard input)");
    line.format(o.format, {"text", "csv", "jsonl"});
    line.app().add_option("--only", only, "keep the findings of these checks")->type_name("ID,...");
    line.app()
        .add_option("--fail-on", fail_on, "exit 1 when a finding of these checks is found, 0 when none, 2 on a failure")
        ->type_name("ID,...");
    line.app().add_flag("--site", o.site, "the site-health table per lane and day instead");
    line.output(o.output);
    line.quiet(o.quiet);
    line.progress(o.progress);
    if (!line.parse(args)) return false;
    if (!only.empty()) o.only = check_ids(line, only);
    if (line.app().count("--fail-on")) {
        failures_exit_with(2);
        o.fail_on = check_ids(line, fail_on);
    }
    if (o.site && !o.only.empty()) line.refuse("--only does not apply to --site");
    if (o.site && o.fail_on) line.refuse("--fail-on does not apply to --site");
    return true;
}

std::string json_or_null(const std::optional<std::string>& text)
{
    return text ? json_string(*text) : std::string("null");
}

// What one vehicle's texts say in every line of its findings; the identity columns first, as
// export writes them, so that findings join the records on (source_file, position).
struct VehicleTexts {
    std::string site, source_file, position;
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
        return csv_quote(v.site) + "," + csv_quote(v.source_file) + "," + position + ",," +
               csv_quote(time.value_or("")) + "," + csv_quote(lane.value_or("")) + "," + csv_quote(cls.value_or("")) +
               "," + f.check + "," + csv_quote(f.reason) + "," + csv_quote(f.suggestion.text) + "\n";
    return "{\"site\":" + json_string(v.site) + ",\"source_file\":" + json_string(v.source_file) +
           ",\"position\":" + (position.empty() ? std::string("null") : position) +
           ",\"part\":null,\"time\":" + json_or_null(time) + ",\"lane\":" + json_or_null(lane) +
           ",\"class\":" + json_or_null(cls) + ",\"check\":" + json_string(f.check) +
           ",\"reason\":" + json_string(f.reason) +
           ",\"suggestion\":" + (f.suggestion.text.empty() ? std::string("null") : json_string(f.suggestion.text)) +
           "}\n";
}

// Whether a finding of --fail-on's checks came.
bool print_findings(const SWD& doc, const DocumentChecks& checks, const Options& o, const ChunkSink& out)
{
    bool failed = false;
    if (o.format == "csv") out("site,source_file,position,part,time,lane,class,check,reason,suggestion\n");
    std::string site;
    if (doc.xml && std::string_view(reinterpret_cast<const char*>(doc.xml->name)) == "swd")
        site = find_text(doc.xml, "site/name").value_or("");
    std::map<std::string, size_t> counts;
    for (const CheckInfo& c : check_table())
        if ((o.only.empty() || o.only.count(c.id)) && checks.settings().enabled(c.id)) counts[c.id] = 0;
    for (xmlNodePtr v : doc.vehicles) {
        const VehicleId id = SWD::id_of(v);
        const auto& findings = checks.findings(id);
        if (findings.empty()) continue;
        const VehicleTexts texts{site,
                                 o.path,
                                 doc.position_in_file(id) ? std::to_string(*doc.position_in_file(id)) : "",
                                 find_text(v, "wim/ts"),
                                 find_text(v, "wim/lane"),
                                 find_text(v, "wim/cls")};
        for (const Finding& f : findings) {
            if (!o.only.empty() && !o.only.count(f.check)) continue;
            ++counts[f.check];
            failed = failed || (o.fail_on && o.fail_on->count(f.check));
            out(finding_line(o.format, texts, f));
        }
    }
    if (o.format != "text") return failed;
    out("\ncounts:\n");
    for (const CheckInfo& c : check_table())
        if (counts.count(c.id)) out("  " + std::string(c.id) + ": " + std::to_string(counts[c.id]) + "\n");
    return failed;
}

int run_check(const std::vector<std::string>& args)
{
    Options o;
    if (!parse_options(args, o)) return 0;
    std::optional<SilencedWarnings> silenced;
    if (o.quiet) silenced.emplace();
    const std::string folder = std::filesystem::path(o.path).parent_path().string();
    const std::string classes = (folder.empty() ? std::string(".") : folder) + "/vehicle_classes.conf";
    std::error_code ec;
    if (!std::filesystem::is_regular_file(classes, ec))
        throw Error("check: " + o.path + " has no vehicle_classes.conf beside it (" + classes + " not found)");
    CheckSettings settings = load_check_settings(check_settings_path(o.path));
    const InputFile input(o.path);
    SWD doc(input.path(), classes);
    bool failed = false;
    if (o.site) {
        write_output(o.output.empty() ? "-" : o.output, [&](const ChunkSink& put) {
            print_site_health(site_health(doc, settings.site), o.format, [&](const std::string& text) { put(text); });
        });
    } else {
        DocumentChecks checks(doc, settings);
        Progress progress("checked", o.progress, o.quiet);
        checks.check_all([&](size_t done, size_t total) { progress.update(done, total); });
        progress.finish(doc.vehicles.size());
        write_output(o.output.empty() ? "-" : o.output,
                     [&](const ChunkSink& put) { failed = print_findings(doc, checks, o, put); });
    }
    return failed ? 1 : 0;
}

const bool registered = register_command("check", USAGE, run_check);

}  // namespace

}  // namespace wimdesk
