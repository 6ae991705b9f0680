// swdtool info FILE...: summarises SWD files, each read window by window as the application opens it.
#include <algorithm>
#include <atomic>
#include <cstdio>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "command_line.h"
#include "commands.h"
#include "error.h"
#include "file_answers.h"
#include "file_windows.h"
#include "input_files.h"
#include "json.h"
#include "leave_at_exit.h"
#include "progress.h"
#include "replacing_file.h"
#include "standard_input.h"
#include "tag_path.h"
#include "utilities.h"
#include "xml_text.h"

namespace wimdesk {

namespace {

const char* const USAGE = "info FILE... [--format text|json] [--catalogue FILE] [-o OUT] [-q] [--progress]";

template <typename Key>
std::string counts_text(const std::map<Key, size_t>& counts)
{
    if (counts.empty()) return "none";
    std::string out;
    for (const auto& [key, count] : counts) {
        if (!out.empty()) out += ' ';
        out += to_text(FieldValue(key)) + "=" + std::to_string(count);
    }
    return out;
}

// The key at a tag path as the sort keys read it: void for an absent, empty or unreadable text.
FieldValue key_at(xmlNodePtr vehicle, const std::string& tag_path, const Conversion& conversion)
{
    auto text = find_text(vehicle, tag_path);
    if (!text || text->empty()) return Void{};
    FieldValue key = conversion(*text);
    if (is_none(key)) return Void{};
    return key;
}

struct Summary {
    // The earliest and the latest readable timestamp (the first of equals), and the stored text
    // of their vehicles' wim/ts.
    std::optional<FieldValue> first_key, last_key;
    std::optional<std::string> first, last;
    std::map<std::string, size_t> lanes;
    std::map<long long, size_t> classes;
    std::map<std::string, size_t> days;  // YYYY-MM-DD of the readable timestamps

    // The vehicles of `later` as if they followed these in the file.
    void append(Summary&& later)
    {
        if (later.first_key && (!first_key || key_less(*later.first_key, *first_key))) {
            first_key = std::move(later.first_key);
            first = std::move(later.first);
        }
        if (later.last_key && (!last_key || key_less(*last_key, *later.last_key))) {
            last_key = std::move(later.last_key);
            last = std::move(later.last);
        }
        for (auto& [k, n] : later.lanes) lanes[k] += n;
        for (auto& [k, n] : later.classes) classes[k] += n;
        for (auto& [k, n] : later.days) days[k] += n;
    }
};

std::string day_text(const DateTime& t)
{
    char text[16];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d", t.year, t.month, t.day);
    return text;
}

// One pass over the vehicles for the timestamps, lanes and classes.
Summary summarise(const SWD& doc)
{
    const Conversion ts_conversion = get_conversion_partial("wim/ts", OBJECTIFIED);
    const Conversion lane_conversion = get_conversion_partial("wim/lane", OBJECTIFIED);
    const Conversion cls_conversion = get_conversion_partial("wim/cls", OBJECTIFIED);
    Summary summary;
    xmlNodePtr first = nullptr, last = nullptr;
    for (xmlNodePtr vehicle : doc.vehicles) {
        FieldValue time = key_at(vehicle, "wim/ts", ts_conversion);
        if (!is_void(time)) {
            if (auto* t = std::get_if<DateTime>(&time)) ++summary.days[day_text(*t)];
            if (!summary.first_key || key_less(time, *summary.first_key)) {
                summary.first_key = time;
                first = vehicle;
            }
            if (!summary.last_key || key_less(*summary.last_key, time)) {
                summary.last_key = std::move(time);
                last = vehicle;
            }
        }
        FieldValue lane = key_at(vehicle, "wim/lane", lane_conversion);
        if (auto* text = std::get_if<std::string>(&lane)) ++summary.lanes[*text];
        FieldValue cls = key_at(vehicle, "wim/cls", cls_conversion);
        if (auto* number = std::get_if<long long>(&cls)) ++summary.classes[*number];
    }
    if (first) summary.first = find_text(first, "wim/ts");
    if (last) summary.last = find_text(last, "wim/ts");
    return summary;
}

template <typename Key>
std::string counts_json(const std::map<Key, size_t>& counts)
{
    std::string out = "{";
    for (const auto& [key, count] : counts)
        out += (out.size() > 1 ? "," : "") + json_string(to_text(FieldValue(key))) + ":" + std::to_string(count);
    return out + "}";
}

std::string text_summary(const std::string& path, const std::optional<std::string>& site, size_t vehicles,
                         const Summary& summary)
{
    // Texts of the file and its name can neither break a line nor act on the terminal.
    return "file: " + escape_controls(path) + "\nsite: " + (site ? escape_controls(*site) : "none") +
           "\nvehicles: " + std::to_string(vehicles) + "\nfirst: " + escape_controls(summary.first.value_or("none")) +
           "\nlast: " + escape_controls(summary.last.value_or("none")) +
           "\nlanes: " + escape_controls(counts_text(summary.lanes)) + "\nclasses: " + counts_text(summary.classes) +
           "\n";
}

std::string json_summary(const std::string& path, const std::optional<std::string>& site, size_t vehicles,
                         const Summary& summary)
{
    auto text_or_null = [](const std::optional<std::string>& t) { return t ? json_string(*t) : std::string("null"); };
    return "{\"file\":" + json_string(path) + ",\"site\":" + text_or_null(site) +
           ",\"vehicles\":" + std::to_string(vehicles) + ",\"first\":" + text_or_null(summary.first) +
           ",\"last\":" + text_or_null(summary.last) + ",\"lanes\":" + counts_json(summary.lanes) +
           ",\"classes\":" + counts_json(summary.classes) + ",\"days\":" + counts_json(summary.days) + "}\n";
}

// The file's summary, its windows read on the cores; the whole file when the windows cannot
// stand for it.
std::string summary_of(const std::string& path, const std::string& format, const std::string& catalogue,
                       Progress* progress, std::atomic<size_t>& read)
{
    const std::string classes = catalogue_for("swdtool info", path, catalogue);
    Summary summary;
    StreamedFile file;
    const auto work = [&summary](const WindowPart& part) -> std::function<void()> {
        auto window = std::make_shared<Summary>(summarise(part.doc));
        return [&summary, window] { summary.append(std::move(*window)); };
    };
    const size_t before = read;
    const auto shown = [&](size_t done) {
        if (progress) progress->update(before + done);
    };
    if (!read_in_windows(path, classes, work, file, shown)) {
        std::unique_ptr<SWD> doc;
        try {
            doc = read_whole(path, classes);
        } catch (const Error& e) {
            throw Error(std::string("swdtool info: ") + e.what());
        }
        summary = summarise(*doc);
        file.vehicles = doc->vehicles.size();
        if (std::string_view(reinterpret_cast<const char*>(doc->xml->name)) == "swd")
            file.site = find_text(doc->xml, "site/name");
        leave_at_exit(doc);
    }
    read += file.vehicles;
    return format == "json" ? json_summary(path, file.site, file.vehicles, summary)
                            : text_summary(path, file.site, file.vehicles, summary);
}

int run_info(const std::vector<std::string>& args)
{
    std::vector<std::string> given;
    std::string format = "text", output, catalogue;
    bool quiet = false;
    int progress_wanted = 0;
    CommandLine line("info", USAGE,
                     "Summarises SWD files, each opened as the application does: site, vehicle count, first and "
                     "last time, vehicles per lane, class and day. A folder gives its *.swd and *.swd.gz files.");
    line.app()
        .add_option("FILE", given, "the SWD files or folders (- for the standard input)")
        ->required()
        ->type_name("");
    line.format(format, {"text", "json"});
    line.app()
        .add_option("--catalogue", catalogue, "the catalogue for all files (default: vehicle_classes.conf beside each)")
        ->type_name("FILE");
    line.output(output);
    line.quiet(quiet);
    line.progress(progress_wanted);
    if (!line.parse(args)) return 0;
    const std::vector<std::string> files = expand_inputs(given);
    if (std::count(files.begin(), files.end(), "-") > 1) line.refuse("the standard input can be read only once");

    Progress progress("read", progress_wanted, quiet);
    std::atomic<size_t> read{0};
    bool all = true;
    write_output(output.empty() ? "-" : output, [&](const ChunkSink& put) {
        all = answer_files(
            files, "",
            [&](const std::string& path, const ChunkSink& out, bool on_caller) {
                out(summary_of(path, format, catalogue, on_caller ? &progress : nullptr, read));
            },
            put);
    });
    progress.finish(read);
    return all ? 0 : 1;
}

const bool registered = register_command("info", USAGE, run_info);

}  // namespace

}  // namespace wimdesk
