// swdtool fix FILES...: the corrections the desk offers, made for whole files, each one logged.
#include <libxml/parser.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <set>
#include <sstream>

#include "batch_fix.h"
#include "catalogue_files.h"
#include "check_ids.h"
#include "check_settings.h"
#include "checks.h"
#include "command_line.h"
#include "commands.h"
#include "error.h"
#include "input_files.h"
#include "json.h"
#include "progress.h"
#include "replacing_file.h"
#include "tag_path.h"
#include "utilities.h"
#include "vehicle_boundaries.h"
#include "vehicle_leaves.h"
#include "warning_channel.h"
#include "xml_text.h"

namespace wimdesk {

namespace {

constexpr const char* USAGE = "fix FILE... --only ID,... (-o OUT | --in-place) --log LOG.jsonl [--dry-run] "
                              "[--format text|json] [--checks FILE] [-q] [--progress]";

struct Options {
    std::vector<std::string> files;
    std::string only_text, output, log, format = "text", checks;
    std::set<std::string> only;
    bool in_place = false, dry_run = false, quiet = false;
    int progress = 0;
};

bool parse_options(const std::vector<std::string>& args, Options& o)
{
    CommandLine line("fix", USAGE,
                     "Makes the corrections the desk offers for the findings of the given checks, vehicle by vehicle "
                     "in file order, keeps each only when its finding is gone and no new finding of those checks "
                     "came, saves the files as the desk saves them, and logs every vehicle considered as one JSON "
                     "line. Findings with several equal corrections, or none, are left for the desk.");
    line.app().add_option("FILE", o.files, "the SWD files, or folders of them")->required()->type_name("");
    line.app()
        .add_option("--only", o.only_text, "the checks whose findings are corrected")
        ->required()
        ->type_name("ID,...");
    line.output(o.output, "the corrected file (one input) or a folder (several)");
    line.app().add_flag("--in-place", o.in_place, "replace each file with its corrected version");
    line.app()
        .add_option("--log", o.log, "the log, one JSON object per vehicle (- for the standard output)")
        ->required()
        ->type_name("LOG.jsonl");
    line.app().add_flag("--dry-run", o.dry_run, "write only the log");
    line.format(o.format, {"text", "json"});
    line.app()
        .add_option("--checks", o.checks, "the check settings for all files (default: wimdesk_checks.conf beside each)")
        ->type_name("FILE");
    line.quiet(o.quiet);
    line.progress(o.progress);
    if (!line.parse(args)) return false;
    o.only = check_ids(line, o.only_text);
    if (std::count(o.files.begin(), o.files.end(), "-"))
        line.refuse("fix needs files: a corrected file is written beside its catalogue");
    if (!o.dry_run && o.in_place == !o.output.empty()) line.refuse("give either -o OUT or --in-place");
    if (o.dry_run && (o.in_place || !o.output.empty())) line.refuse("--dry-run writes only the log");
    if (o.output == "-") line.refuse("-o needs a file or a folder");
    if (o.format == "json" && o.log == "-")
        line.refuse("the log and --format json cannot both go to the standard output");
    o.files = expand_inputs(o.files);
    if (o.files.empty()) line.refuse("no SWD file in the folders given");
    for (const std::string& f : o.files)
        if (is_compressed(f)) line.refuse("fix writes what it reads as plain SWD files: unpack " + f + " first");
    return true;
}

std::string read_bytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in) throw Error("fix: cannot read " + path);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Where each input's corrected file goes.
std::vector<std::string> targets(const Options& o)
{
    std::vector<std::string> out;
    std::error_code ec;
    const bool folder = !o.output.empty() && std::filesystem::is_directory(o.output, ec);
    if (!o.output.empty() && o.files.size() > 1 && !folder)
        throw Error("fix: -o " + o.output + " must be a folder for several files");
    std::set<std::string> names;
    for (const std::string& f : o.files) {
        if (o.dry_run) {
            out.emplace_back();
        } else if (o.in_place) {
            out.push_back(f);
        } else if (folder) {
            const std::string name = std::filesystem::path(f).filename().string();
            if (!names.insert(name).second) throw Error("fix: two files are named " + name + "; -o takes one of each");
            out.push_back((std::filesystem::path(o.output) / name).string());
        } else {
            out.push_back(o.output);
        }
        std::error_code same;
        if (!o.in_place && !out.back().empty() && std::filesystem::equivalent(out.back(), f, same))
            throw Error("fix: " + out.back() + " is the input itself; use --in-place");
    }
    return out;
}

// The catalogue (and check settings) the corrected file is classified with, beside it.
void catalogue_beside_output(const std::string& input, const std::string& target)
{
    const std::string from = folder_of(input), to = folder_of(target);
    std::error_code ec;
    if (std::filesystem::equivalent(from, to, ec)) return;
    const std::string theirs = to + "/" + CATALOGUE_FILE_NAME;
    if (std::filesystem::exists(theirs, ec)) {
        if (read_bytes(theirs) != read_bytes(from + "/" + CATALOGUE_FILE_NAME))
            throw Error("fix: " + theirs + " is another catalogue than the one " + input +
                        " was classified with; write into a folder without one");
        return;
    }
    copy_catalogue(from, to);
}

using Leaves = std::map<std::string, std::optional<std::string>>;

Leaves leaves_of(xmlNodePtr vehicle)
{
    Leaves leaves;
    collect_leaves(vehicle, "",
                   [&](const std::string& path, const std::optional<std::string>& text) { leaves[path] = text; });
    return leaves;
}

// The vehicle's values as its bytes in the file give them.
Leaves leaves_of_text(std::string_view text)
{
    const std::string wrapped(text);
    xmlDocPtr doc = xmlReadMemory(wrapped.data(), int(wrapped.size()), nullptr, "UTF-8", XML_PARSE_NONET);
    if (!doc) return {};
    Leaves leaves = leaves_of(xmlDocGetRootElement(doc));
    xmlFreeDoc(doc);
    return leaves;
}

std::string json_text(const std::optional<std::string>& text) { return text ? json_string(*text) : "null"; }

std::string changes_json(const Leaves& before, const std::vector<Leaves>& after)
{
    std::string out = "[";
    for (size_t part = 0; part < after.size(); ++part) {
        const Leaves& was = part == 0 ? before : Leaves{};
        std::set<std::string> paths;
        for (const auto& [p, v] : was) paths.insert(p);
        for (const auto& [p, v] : after[part]) paths.insert(p);
        for (const std::string& p : paths) {
            auto b = was.find(p);
            auto a = after[part].find(p);
            const std::optional<std::string> bv = b == was.end() ? std::nullopt : b->second;
            const std::optional<std::string> av = a == after[part].end() ? std::nullopt : a->second;
            if (bv == av && (b == was.end()) == (a == after[part].end())) continue;
            if (out.size() > 1) out += ",";
            out += "{\"field\":" + json_string(p) + ",\"before\":" + json_text(bv) + ",\"after\":" + json_text(av);
            if (after.size() > 1) out += ",\"part\":" + std::to_string(part + 1);
            out += "}";
        }
    }
    return out + "]";
}

std::string findings_json(const std::vector<Finding>& findings)
{
    std::string out = "[";
    for (const Finding& f : findings) {
        if (out.size() > 1) out += ",";
        out += "{\"check\":" + json_string(f.check) + ",\"reason\":" + json_string(f.reason) +
               ",\"suggestion\":" + (f.suggestion.text.empty() ? std::string("null") : json_string(f.suggestion.text)) +
               "}";
    }
    return out + "]";
}

struct Summary {
    size_t vehicles = 0, corrected = 0, equalised = 0, for_desk = 0, kept = 0;
};

// What the log says of the vehicles of one corrected document.
struct LogContext {
    const SWD& doc;
    std::string path, site, bytes;
    VehicleBoundaries spans;
    std::map<VehicleId, size_t> output_position;
    std::map<VehicleId, xmlNodePtr> node;

    LogContext(const SWD& d, const std::string& p) : doc(d), path(p), bytes(read_bytes(p))
    {
        spans = scan_vehicle_boundaries(bytes);
        const std::vector<size_t> order = doc.save_order(false);
        for (size_t i = 0; i < order.size(); ++i) output_position[SWD::id_of(doc.vehicles[order[i]])] = i + 1;
        for (xmlNodePtr v : doc.vehicles) node[SWD::id_of(v)] = v;
        if (std::string_view(reinterpret_cast<const char*>(doc.xml->name)) == "swd")
            site = find_text(doc.xml, "site/name").value_or("");
    }

    // The vehicle's element as the file holds it: its own bytes.
    std::string_view original(size_t position) const
    {
        if (position < 1 || position > spans.vehicles.size()) return {};
        const VehicleElement& e = spans.vehicles[position - 1];
        return std::string_view(bytes).substr(e.begin, e.end - e.begin);
    }

    std::string line(const FixOutcome& f) const
    {
        const size_t position = doc.position_in_file(f.id).value_or(0);
        const bool changed = f.result == "corrected" || f.equalised;
        std::vector<Leaves> after;
        std::string positions = "[";
        for (VehicleId id : f.made) {
            if (changed) after.push_back(leaves_of(node.at(id)));
            if (positions.size() > 1) positions += ",";
            positions += std::to_string(output_position.at(id));
        }
        positions += "]";
        const xmlNodePtr v = node.at(f.id);
        const auto or_null = [](const std::string& text) {
            return text.empty() ? std::string("null") : json_string(text);
        };
        return "{\"source_file\":" + json_string(path) + ",\"position\":" + std::to_string(position) +
               ",\"site\":" + json_string(site) + ",\"time\":" + json_text(find_text(v, "wim/ts")) +
               ",\"lane\":" + json_text(find_text(v, "wim/lane")) + ",\"check\":" + or_null(f.check) +
               ",\"correction\":" + or_null(f.correction) + ",\"result\":" + json_string(f.result) +
               ",\"equalised\":" + (f.equalised ? "true" : "false") +
               ",\"changed\":" + (changed ? changes_json(leaves_of_text(original(position)), after) : "[]") +
               ",\"findings\":" + findings_json(f.findings) + ",\"original\":" + json_string(original(position)) +
               ",\"output_positions\":" + positions + "}\n";
    }
};

void count(Summary& sum, const std::string& result)
{
    if (result == "corrected")
        ++sum.corrected;
    else if (result == "equalised")
        ++sum.equalised;
    else if (result == "for the desk")
        ++sum.for_desk;
    else
        ++sum.kept;
}

// The file corrected and saved; its log lines, which speak only of what was saved, are added after.
Summary fix_file(const std::string& path, const std::string& target, const Options& o, std::string& log)
{
    const std::string classes = folder_of(path) + "/" + CATALOGUE_FILE_NAME;
    std::error_code ec;
    if (!std::filesystem::is_regular_file(classes, ec))
        throw Error("fix: " + path + " has no vehicle_classes.conf beside it (" + classes + " not found)");
    const CheckSettings settings = load_check_settings(o.checks.empty() ? check_settings_path(path) : o.checks);
    SWD doc(path, classes);
    DocumentChecks checks(doc, settings);
    Progress progress("checked", o.progress, o.quiet);
    checks.check_all([&](size_t done, size_t total) { progress.update(done, total); });
    progress.finish(doc.vehicles.size());

    Summary sum;
    sum.vehicles = doc.vehicles.size();
    const std::vector<FixOutcome> outcomes = fix_document(doc, checks, o.only);
    const LogContext context(doc, path);
    std::string lines;
    for (const FixOutcome& f : outcomes) {
        lines += context.line(f);
        count(sum, f.result);
    }
    if (!target.empty()) {
        catalogue_beside_output(path, target);
        write_file_replacing(target, [&](const ChunkSink& put) { doc.get_swd_generator(put); });
    }
    log += lines;
    return sum;
}

int run_fix(const std::vector<std::string>& args)
{
    Options o;
    if (!parse_options(args, o)) return 0;
    std::optional<SilencedWarnings> silenced;
    if (o.quiet) silenced.emplace();
    const std::vector<std::string> out = targets(o);
    std::string log, summaries;
    // A file that fails is said and skipped: the others are corrected and logged all the same.
    bool failed = false;
    for (size_t i = 0; i < o.files.size(); ++i) {
        Summary s;
        try {
            s = fix_file(o.files[i], out[i], o, log);
        } catch (const Error& e) {
            std::fprintf(stderr, "swdtool fix: %s\n", escape_controls(e.what()).c_str());
            failed = true;
            continue;
        }
        if (!o.quiet)
            std::fprintf(stderr, "%s: %zu vehicles, %zu corrected, %zu equalised, %zu for the desk, %zu kept\n",
                         escape_controls(o.files[i]).c_str(), s.vehicles, s.corrected, s.equalised, s.for_desk, s.kept);
        summaries += "{\"source_file\":" + json_string(o.files[i]) +
                     ",\"output\":" + (out[i].empty() ? std::string("null") : json_string(out[i])) +
                     ",\"vehicles\":" + std::to_string(s.vehicles) + ",\"corrected\":" + std::to_string(s.corrected) +
                     ",\"equalised\":" + std::to_string(s.equalised) + ",\"for_desk\":" + std::to_string(s.for_desk) +
                     ",\"kept\":" + std::to_string(s.kept) + "}\n";
    }
    write_output(o.log, [&](const ChunkSink& put) { put(log); });
    if (o.format == "json") write_output("-", [&](const ChunkSink& put) { put(summaries); });
    return failed ? 1 : 0;
}

const bool registered = register_command("fix", USAGE, run_fix);

}  // namespace

}  // namespace wimdesk
