// swdtool info FILE: opens an SWD file as the application does and summarises it.
#include <cstdio>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "command_line.h"
#include "commands.h"
#include "error.h"
#include "json.h"
#include "leave_at_exit.h"
#include "replacing_file.h"
#include "standard_input.h"
#include "tag_path.h"
#include "utilities.h"
#include "xml_text.h"

namespace wimdesk {

namespace {

const char* const USAGE = "info FILE [--format text|json] [-o OUT]";

// The catalogue beside the data file, by the application's rule: the folder part or ".".
std::string catalogue_path(const std::string& swd_path)
{
    std::string folder = std::filesystem::path(swd_path).parent_path().string();
    return (folder.empty() ? std::string(".") : folder) + "/vehicle_classes.conf";
}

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
    xmlNodePtr first = nullptr;  // the earliest readable timestamp's vehicle (the first of equals)
    xmlNodePtr last = nullptr;   // the latest's, likewise
    std::map<std::string, size_t> lanes;
    std::map<long long, size_t> classes;
    std::map<std::string, size_t> days;  // YYYY-MM-DD of the readable timestamps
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
    std::optional<FieldValue> first_key, last_key;
    for (xmlNodePtr vehicle : doc.vehicles) {
        FieldValue time = key_at(vehicle, "wim/ts", ts_conversion);
        if (!is_void(time)) {
            if (auto* t = std::get_if<DateTime>(&time)) ++summary.days[day_text(*t)];
            if (!first_key || key_less(time, *first_key)) {
                first_key = time;
                summary.first = vehicle;
            }
            if (!last_key || key_less(*last_key, time)) {
                last_key = std::move(time);
                summary.last = vehicle;
            }
        }
        FieldValue lane = key_at(vehicle, "wim/lane", lane_conversion);
        if (auto* text = std::get_if<std::string>(&lane)) ++summary.lanes[*text];
        FieldValue cls = key_at(vehicle, "wim/cls", cls_conversion);
        if (auto* number = std::get_if<long long>(&cls)) ++summary.classes[*number];
    }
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

std::optional<std::string> stored_time(xmlNodePtr vehicle)
{
    return vehicle ? find_text(vehicle, "wim/ts") : std::nullopt;
}

std::string text_summary(const std::string& path, const std::optional<std::string>& site, size_t vehicles,
                         const Summary& summary)
{
    // Texts of the file and its name can neither break a line nor act on the terminal.
    return "file: " + escape_controls(path) + "\nsite: " + (site ? escape_controls(*site) : "none") +
           "\nvehicles: " + std::to_string(vehicles) +
           "\nfirst: " + escape_controls(stored_time(summary.first).value_or("none")) +
           "\nlast: " + escape_controls(stored_time(summary.last).value_or("none")) +
           "\nlanes: " + escape_controls(counts_text(summary.lanes)) + "\nclasses: " + counts_text(summary.classes) +
           "\n";
}

std::string json_summary(const std::string& path, const std::optional<std::string>& site, size_t vehicles,
                         const Summary& summary)
{
    auto text_or_null = [](const std::optional<std::string>& t) { return t ? json_string(*t) : std::string("null"); };
    return "{\"file\":" + json_string(path) + ",\"site\":" + text_or_null(site) +
           ",\"vehicles\":" + std::to_string(vehicles) + ",\"first\":" + text_or_null(stored_time(summary.first)) +
           ",\"last\":" + text_or_null(stored_time(summary.last)) + ",\"lanes\":" + counts_json(summary.lanes) +
           ",\"classes\":" + counts_json(summary.classes) + ",\"days\":" + counts_json(summary.days) + "}\n";
}

int run_info(const std::vector<std::string>& args)
{
    std::string path, format = "text", output;
    CommandLine line("info", USAGE,
                     "Opens an SWD file as the application does and summarises it: site, vehicle "
                     "count, first and last time, vehicles per lane, class and day.");
    line.argument("FILE", path, "the SWD file (- for the standard input)");
    line.format(format, {"text", "json"});
    line.output(output);
    if (!line.parse(args)) return 0;

    std::string classes = catalogue_path(path);
    std::error_code ec;
    if (!std::filesystem::is_regular_file(classes, ec)) {
        std::fprintf(stderr, "swdtool info: %s has no vehicle_classes.conf beside it (%s not found)\n",
                     escape_controls(path).c_str(), escape_controls(classes).c_str());
        return 1;
    }
    std::unique_ptr<SWD> doc;
    try {
        const InputFile input(path);
        doc = std::make_unique<SWD>(input.path(), classes);
    } catch (const Error& e) {
        std::fprintf(stderr, "swdtool info: %s\n", escape_controls(e.what()).c_str());
        return 1;
    }

    std::optional<std::string> site;
    if (std::string_view(reinterpret_cast<const char*>(doc->xml->name)) == "swd")
        site = find_text(doc->xml, "site/name");

    const Summary summary = summarise(*doc);
    const std::string text = format == "json" ? json_summary(path, site, doc->vehicles.size(), summary)
                                              : text_summary(path, site, doc->vehicles.size(), summary);
    write_output(output.empty() ? "-" : output, [&](const ChunkSink& put) { put(text); });
    leave_at_exit(doc);
    return 0;
}

const bool registered = register_command("info", USAGE, run_info);

}  // namespace

}  // namespace wimdesk
