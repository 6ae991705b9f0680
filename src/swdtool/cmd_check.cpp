// swdtool check FILE: the findings of the checks, one line each (docs/swdtool-check.md).
#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <tuple>

#include "check_ids.h"
#include "check_settings.h"
#include "checks.h"
#include "command_line.h"
#include "commands.h"
#include "error.h"
#include "export_table.h"
#include "file_answers.h"
#include "file_windows.h"
#include "input_files.h"
#include "json.h"
#include "leave_at_exit.h"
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
    "check FILE... [--format text|csv|jsonl] [--only ID,...] [--fail-on ID,...] [--site] [--catalogue FILE] "
    "[--checks FILE] [-o OUT] [-q] [--progress]";

struct Options {
    std::vector<std::string> given, files;
    std::string format = "text", output, catalogue, checks;
    std::set<std::string> only;
    std::optional<std::set<std::string>> fail_on;
    bool site = false, quiet = false;
    int progress = 0;
};

// False after --help.
bool parse_options(const std::vector<std::string>& args, Options& o)
{
    CommandLine line("check", USAGE,
                     "Runs the checks on every vehicle of an SWD file, opened as the application opens it, and "
                     "prints the findings; with --site, the site-health table instead.");
    std::string only, fail_on;
    line.app()
        .add_option("FILE", o.given, "the SWD files or folders (- for the standard input)")
        ->required()
        ->type_name("");
    line.format(o.format, {"text", "csv", "jsonl"});
    line.app().add_option("--only", only, "keep the findings of these checks")->type_name("ID,...");
    line.app()
        .add_option("--fail-on", fail_on, "exit 1 when a finding of these checks is found, 0 when none, 2 on a failure")
        ->type_name("ID,...");
    line.app().add_flag("--site", o.site, "the site-health table per lane and day instead");
    line.app()
        .add_option("--catalogue", o.catalogue,
                    "the catalogue for all files (default: vehicle_classes.conf beside each)")
        ->type_name("FILE");
    line.app()
        .add_option("--checks", o.checks, "the check settings for all files (default: wimdesk_checks.conf beside each)")
        ->type_name("FILE");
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
    o.files = expand_inputs(o.given);
    if (std::count(o.files.begin(), o.files.end(), "-") > 1) line.refuse("the standard input can be read only once");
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

// Today's whole-document path, for a file the windows cannot stand for: its fault is reported
// as opening it reports it.
bool check_whole(const std::string& path, const std::string& classes, const CheckSettings& settings, const Options& o,
                 const ChunkSink& out);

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

// The findings of one file's vehicles, printed in file order as they are taken.
class FindingPrinter {
public:
    FindingPrinter(const Options& o, const CheckSettings& settings, const ChunkSink& out) : o_(o), out_(out)
    {
        out("");  // the file has an answer, findings or not: its prologue stands before it
        for (const CheckInfo& c : check_table())
            if ((o.only.empty() || o.only.count(c.id)) && settings.enabled(c.id)) counts_[c.id] = 0;
    }

    void vehicle(const VehicleTexts& texts, const std::vector<Finding>& findings)
    {
        for (const Finding& f : findings) {
            if (!o_.only.empty() && !o_.only.count(f.check)) continue;
            ++counts_[f.check];
            failed_ = failed_ || (o_.fail_on && o_.fail_on->count(f.check));
            out_(finding_line(o_.format, texts, f));
        }
    }

    // Whether a finding of --fail-on's checks came.
    bool finish()
    {
        if (o_.format != "text") return failed_;
        out_("\ncounts:\n");
        for (const CheckInfo& c : check_table())
            if (counts_.count(c.id)) out_("  " + std::string(c.id) + ": " + std::to_string(counts_[c.id]) + "\n");
        return failed_;
    }

private:
    const Options& o_;
    const ChunkSink& out_;
    std::map<std::string, size_t> counts_;
    bool failed_ = false;
};

// A vehicle's passage: its lane as a small number, its time and its 1-based position.
struct Passage {
    int lane;
    long long us;
    size_t position;
    bool operator<(const Passage& o) const { return std::tie(lane, us, position) < std::tie(o.lane, o.us, o.position); }
};

// The passages of a file by lane, then time, as the document sorts them.
struct Passages {
    std::vector<Passage> sorted;
    std::map<std::string, int> lanes;

    void add(const PassageText& text, size_t position)
    {
        if (!text.us) return;
        const std::string lane = text.lane.value_or("");
        auto it = lanes.find(lane);
        if (it == lanes.end()) it = lanes.emplace(lane, int(lanes.size())).first;
        sorted.push_back({it->second, *text.us, position});
    }
    void sort()
    {
        std::vector<std::vector<Passage>> by_lane(lanes.size());
        for (const Passage& p : sorted) by_lane[size_t(p.lane)].push_back(p);
        sorted.clear();
        for (auto& lane : by_lane) {
            if (!std::is_sorted(lane.begin(), lane.end())) std::sort(lane.begin(), lane.end());
            sorted.insert(sorted.end(), lane.begin(), lane.end());
        }
    }
};

// A vehicle's axle texts in a few bytes: held for every vehicle that may be a duplicate.
std::string packed(const PassageAxles& a)
{
    std::string out{char(a.has_acws), char(a.has_ads)};
    for (const auto* list : {&a.weights, &a.distances}) {
        out += std::to_string(list->size()) + ':';
        for (const auto& t : *list) out += t ? std::to_string(t->size()) + '=' + *t : std::string("-");
    }
    return out;
}

PassageAxles unpacked(std::string_view bytes)
{
    PassageAxles a;
    a.has_acws = bytes[0] != 0;
    a.has_ads = bytes[1] != 0;
    bytes.remove_prefix(2);
    auto number = [&bytes](char end) {
        const size_t at = bytes.find(end);
        const size_t n = std::stoul(std::string(bytes.substr(0, at)));
        bytes.remove_prefix(at + 1);
        return n;
    };
    for (auto* list : {&a.weights, &a.distances}) {
        for (size_t k = number(':'); k > 0; --k) {
            if (bytes.front() == '-') {
                bytes.remove_prefix(1);
                list->emplace_back();
                continue;
            }
            const size_t n = number('=');
            list->emplace_back(std::string(bytes.substr(0, n)));
            bytes.remove_prefix(n);
        }
    }
    return a;
}

// Every vehicle's packed axles in one buffer, by position: a few dozen bytes each, where the
// vehicle's tree would take kilobytes.
struct PackedAxles {
    std::string bytes;
    std::vector<uint64_t> starts{0};
    std::string_view of(size_t position) const
    {
        return std::string_view(bytes).substr(starts[position - 1], starts[position] - starts[position - 1]);
    }
};

// The duplicate findings of a file by position, from its passages and the axles of those with a
// neighbour close enough: only they are compared, as the document compares them.
std::map<size_t, Finding> duplicates(const Passages& passages, const PackedAxles& axles,
                                     const CheckThresholds& thresholds)
{
    std::map<size_t, Finding> found;
    const std::vector<Passage>& p = passages.sorted;
    const long long window = std::llround(thresholds.duplicate_window_s * 1e6);
    // Most passages have no neighbour of their lane within the window: only those that do are
    // looked at closely.
    auto close = [&](size_t a, size_t b) { return p[a].lane == p[b].lane && p[b].us - p[a].us <= window; };
    for (size_t i = 0; i < p.size(); ++i) {
        if (!(i > 0 && close(i - 1, i)) && !(i + 1 < p.size() && close(i, i + 1))) continue;
        const PassageAxles mine = unpacked(axles.of(p[i].position));
        const Passage* nearest = nullptr;
        for (auto n = std::lower_bound(p.begin(), p.end(), Passage{p[i].lane, p[i].us - window, 0});
             n != p.end() && n->lane == p[i].lane && n->us <= p[i].us + window; ++n) {
            if (n->position == p[i].position) continue;
            if (!same_passage(mine, unpacked(axles.of(n->position)), thresholds)) continue;
            if (!nearest || std::llabs(n->us - p[i].us) < std::llabs(nearest->us - p[i].us)) nearest = &*n;
        }
        if (nearest)
            found.emplace(p[i].position,
                          duplicate_finding("record " + std::to_string(nearest->position), nearest->us - p[i].us));
    }
    return found;
}

std::string site_name(const std::optional<std::string>& site) { return site.value_or(""); }

VehicleTexts texts_of(const std::string& site, const std::string& path, size_t position, xmlNodePtr v)
{
    return {site,
            path,
            std::to_string(position),
            find_text(v, "wim/ts"),
            find_text(v, "wim/lane"),
            find_text(v, "wim/cls")};
}

// One file's findings, read window by window: a first pass for the passages and the axles of
// every vehicle, packed, from which the duplicates are found; then the checks of each window,
// printed in file order. The whole file when the windows cannot stand for it.
// The first pass: every vehicle's passage, and its axles packed; false when the windows cannot
// stand for the file.
bool read_passages(const std::string& path, const std::string& classes, const CheckSettings& settings,
                   Passages& passages, PackedAxles& axles, StreamedFile& file,
                   const std::function<void(size_t)>& progress)
{
    CheckSettings passage_only = settings;
    for (const CheckInfo& c : check_table()) passage_only.disabled.insert(c.id);
    const bool streamed = read_in_windows(
        path, classes,
        [&](const WindowPart& part) -> std::function<void()> {
            const size_t n = part.doc.vehicles.size();
            auto texts = std::make_shared<std::vector<PassageText>>(n);
            auto packs = std::make_shared<std::vector<std::string>>(n);
            for (size_t i = 0; i < n; ++i) {
                check_vehicle(part.doc, part.doc.vehicles[i], passage_only, false, &(*texts)[i]);
                (*packs)[i] = packed(passage_axles(part.doc.vehicles[i]));
            }
            return [&passages, &axles, texts, packs, first = part.first] {
                for (size_t i = 0; i < texts->size(); ++i) {
                    passages.add((*texts)[i], first + i + 1);
                    axles.bytes += (*packs)[i];
                    axles.starts.push_back(axles.bytes.size());
                }
            };
        },
        file, progress);
    passages.sort();
    return streamed;
}

// The last pass: the findings of each window, the duplicates among them, printed in file order.
// Gives the vehicles read.
size_t print_in_windows(const std::string& path, const std::string& classes, const CheckSettings& settings,
                        const std::string& site, const std::map<size_t, Finding>& twice, FindingPrinter& printer,
                        const std::function<void(size_t)>& progress)
{
    StreamedFile last;
    const bool read = read_in_windows(
        path, classes,
        [&](const WindowPart& part) -> std::function<void()> {
            auto lines = std::make_shared<std::vector<std::pair<VehicleTexts, std::vector<Finding>>>>();
            for (size_t i = 0; i < part.doc.vehicles.size(); ++i) {
                xmlNodePtr v = part.doc.vehicles[i];
                const size_t position = part.first + i + 1;
                std::vector<Finding> findings = check_vehicle(part.doc, v, settings, false);
                if (auto d = twice.find(position); d != twice.end()) findings.push_back(d->second);
                if (!findings.empty()) lines->emplace_back(texts_of(site, path, position, v), std::move(findings));
            }
            return [&printer, lines] {
                for (const auto& [texts, findings] : *lines) printer.vehicle(texts, findings);
            };
        },
        last, progress);
    if (!read) throw Error(path + ": the file changed while it was read");
    return last.vehicles;
}

bool check_file(const std::string& path, const Options& o, const ChunkSink& put, Progress* progress,
                std::atomic<size_t>& read)
{
    const std::string classes = catalogue_for("check", path, o.catalogue);
    const CheckSettings settings = load_check_settings(o.checks.empty() ? check_settings_path(path) : o.checks);
    const bool want_duplicates = settings.enabled("duplicate") && (o.only.empty() || o.only.count("duplicate"));
    const size_t before = read;
    const auto shown = [&](size_t done) {
        if (progress) progress->update(before + done, 0);
    };

    Passages passages;
    PackedAxles axles;
    StreamedFile file;
    // Nothing is printed before the file is known to read: a fault leaves no findings of it.
    const bool streamed =
        want_duplicates
            ? read_passages(path, classes, settings, passages, axles, file, shown)
            : read_in_windows(
                  path, classes, [](const WindowPart&) { return std::function<void()>([] {}); }, file, shown);
    if (!streamed) return check_whole(path, classes, settings, o, put);
    const std::map<size_t, Finding> twice = duplicates(passages, axles, settings.thresholds);
    FindingPrinter printer(o, settings, put);
    read += print_in_windows(path, classes, settings, site_name(file.site), twice, printer, shown);
    return printer.finish();
}

bool check_whole(const std::string& path, const std::string& classes, const CheckSettings& settings, const Options& o,
                 const ChunkSink& out)
{
    std::unique_ptr<SWD> doc = read_whole(path, classes);
    DocumentChecks checks(*doc, settings);
    checks.check_all();
    std::string site;
    if (doc->xml && std::string_view(reinterpret_cast<const char*>(doc->xml->name)) == "swd")
        site = find_text(doc->xml, "site/name").value_or("");
    FindingPrinter printer(o, settings, out);
    for (xmlNodePtr v : doc->vehicles) {
        const VehicleId id = SWD::id_of(v);
        const auto& findings = checks.findings(id);
        if (findings.empty()) continue;
        printer.vehicle(texts_of(site, path, *doc->position_in_file(id), v), findings);
    }
    leave_at_exit(doc);
    return printer.finish();
}

// The site-health table of one file (--site), its windows' sums joined in order.
void site_answer(const std::string& path, const Options& o, const ChunkSink& out)
{
    const std::string classes = catalogue_for("check", path, o.catalogue);
    const CheckSettings settings = load_check_settings(o.checks.empty() ? check_settings_path(path) : o.checks);
    StreamedFile file;
    const SiteHealthSums sums = file_site_health_sums(path, classes, settings.site, file);
    out("");
    print_site_health(site_health(sums, settings.site), o.format, [&](const std::string& text) { out(text); });
}

int run_check(const std::vector<std::string>& args)
{
    Options o;
    if (!parse_options(args, o)) return 0;
    std::optional<SilencedWarnings> silenced;
    if (o.quiet) silenced.emplace();
    std::atomic<bool> failed{false};
    bool all = true;
    Progress progress("checked", o.progress, o.quiet);
    std::atomic<size_t> read{0};
    // A table of many files has one head; the text of each of many files starts with its name.
    bool headed = false;
    const auto prologue = [&](const std::string& path) {
        std::string text;
        if (o.format == "csv" && !o.site && !headed)
            text = "site,source_file,position,part,time,lane,class,check,reason,suggestion\n";
        if (o.format == "text" && o.files.size() > 1)
            text = (headed ? "\nfile: " : "file: ") + escape_controls(path) + "\n";
        headed = true;
        return text;
    };
    write_output(o.output.empty() ? "-" : o.output, [&](const ChunkSink& put) {
        all = answer_files(
            o.files, "",
            [&](const std::string& path, const ChunkSink& out, bool on_caller) {
                if (o.site) return site_answer(path, o, out);
                if (check_file(path, o, out, on_caller ? &progress : nullptr, read)) failed = true;
            },
            put, prologue);
    });
    progress.finish(read);
    if (!all) return o.fail_on ? 2 : 1;  // each failure was named
    return failed ? 1 : 0;
}

const bool registered = register_command("check", USAGE, run_check);

}  // namespace

}  // namespace wimdesk
