// swdtool info FILE: opens an SWD file as the application does and summarises it.
#include <cstdio>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "commands.h"
#include "error.h"
#include "leave_at_exit.h"
#include "tag_path.h"
#include "utilities.h"

namespace wimdesk {

namespace {

const char* const USAGE = "info FILE                   (site, vehicle count, first and last time, lanes, classes)";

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

int run_info(const std::vector<std::string>& args)
{
    if (args.size() != 1) {
        std::fprintf(stderr, "usage: swdtool %s\n", USAGE);
        return 1;
    }
    const std::string& path = args[0];
    std::string classes = catalogue_path(path);
    std::error_code ec;
    if (!std::filesystem::is_regular_file(classes, ec)) {
        std::fprintf(stderr, "swdtool info: %s has no vehicle_classes.conf beside it (%s not found)\n", path.c_str(),
                     classes.c_str());
        return 1;
    }
    std::unique_ptr<SWD> doc;
    try {
        doc = std::make_unique<SWD>(path, classes);
    } catch (const Error& e) {
        std::fprintf(stderr, "swdtool info: %s\n", e.what());
        return 1;
    }

    std::optional<std::string> site;
    if (std::string_view(reinterpret_cast<const char*>(doc->xml->name)) == "swd")
        site = find_text(doc->xml, "site/name");

    // The stored texts of the earliest and the latest readable timestamp (the first of equals).
    std::vector<FieldValue> times = doc->ordering_keys("wim/ts");
    std::optional<size_t> first, last;
    for (size_t i = 0; i < times.size(); ++i) {
        if (is_void(times[i])) continue;
        if (!first || key_less(times[i], times[*first])) first = i;
        if (!last || key_less(times[*last], times[i])) last = i;
    }
    auto stored_time = [&](std::optional<size_t> i) {
        return i ? find_text(doc->vehicles[*i], "wim/ts").value_or("none") : std::string("none");
    };

    std::map<std::string, size_t> lanes;
    for (const auto& key : doc->ordering_keys("wim/lane"))
        if (auto lane = std::get_if<std::string>(&key)) ++lanes[*lane];
    std::map<long long, size_t> classes_count;
    for (const auto& key : doc->ordering_keys("wim/cls"))
        if (auto cls = std::get_if<long long>(&key)) ++classes_count[*cls];

    std::printf("file: %s\n", path.c_str());
    std::printf("site: %s\n", site ? site->c_str() : "none");
    std::printf("vehicles: %zu\n", doc->vehicles.size());
    std::printf("first: %s\n", stored_time(first).c_str());
    std::printf("last: %s\n", stored_time(last).c_str());
    std::printf("lanes: %s\n", counts_text(lanes).c_str());
    std::printf("classes: %s\n", counts_text(classes_count).c_str());
    std::fflush(stdout);
    leave_at_exit(doc);
    return 0;
}

const bool registered = register_command("info", USAGE, run_info);

}  // namespace

}  // namespace wimdesk
