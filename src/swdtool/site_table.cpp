// swdtool check --site: the site-health table (docs/swdtool-check.md).
#include "site_table.h"

#include <cstdio>

#include "input_files.h"
#include "json.h"
#include "number_text.h"
#include "tag_path.h"
#include "xml_text.h"

namespace wimdesk {

namespace {

std::string value(const std::optional<double>& x) { return x ? fixed2_text(*x) : std::string(); }

std::string band_text(const Band& b, const char* unit)
{
    if (!b.low && !b.high) return "none";
    if (!b.low) return "at most " + fixed2_text(*b.high) + unit;
    if (!b.high) return "at least " + fixed2_text(*b.low) + unit;
    return fixed2_text(*b.low) + " to " + fixed2_text(*b.high) + unit;
}

std::string json_value(const std::optional<double>& x) { return x ? json_number(*x) : std::string("null"); }

std::string pad(const std::string& text, size_t width)
{
    return text.size() >= width ? text : std::string(width - text.size(), ' ') + text;
}

}  // namespace

namespace {

std::string csv_row(const SiteDay& d)
{
    auto flag = [](bool b) { return std::string(b ? "1" : "0"); };
    return d.lane + "," + d.day + "," + std::to_string(d.vehicles) + "," + fixed2_text(d.per_hour) + "," +
           fixed2_text(d.unclassified_percent) + "," + std::to_string(d.semis) + "," + value(d.steering_t) + "," +
           value(d.spacing_m) + "," + flag(d.per_hour_out) + "," + flag(d.unclassified_out) + "," +
           flag(d.steering_out) + "," + flag(d.spacing_out) + "\n";
}

std::string jsonl_row(const SiteDay& d)
{
    auto flag = [](bool b) { return std::string(b ? "true" : "false"); };
    return "{\"lane\":" + json_string(d.lane) + ",\"day\":" + json_string(d.day) +
           ",\"vehicles\":" + std::to_string(d.vehicles) + ",\"per_hour\":" + json_number(d.per_hour) +
           ",\"unclassified_percent\":" + json_number(d.unclassified_percent) +
           ",\"semis\":" + std::to_string(d.semis) + ",\"steering_t\":" + json_value(d.steering_t) +
           ",\"spacing_m\":" + json_value(d.spacing_m) + ",\"per_hour_out\":" + flag(d.per_hour_out) +
           ",\"unclassified_out\":" + flag(d.unclassified_out) + ",\"steering_out\":" + flag(d.steering_out) +
           ",\"spacing_out\":" + flag(d.spacing_out) + "}\n";
}

std::string text_row(const SiteDay& d)
{
    auto mark = [](const std::string& text, bool outside) { return text + (outside ? "*" : " "); };
    const std::string lane = escape_controls(d.lane);  // the file's text, on one line
    return lane + std::string(lane.size() < 6 ? 6 - lane.size() : 1, ' ') + escape_controls(d.day) +
           pad(std::to_string(d.vehicles), 10) + pad(mark(fixed2_text(d.per_hour), d.per_hour_out), 11) +
           pad(mark(fixed2_text(d.unclassified_percent), d.unclassified_out), 16) + pad(std::to_string(d.semis), 7) +
           pad(mark(value(d.steering_t), d.steering_out), 12) + pad(mark(value(d.spacing_m), d.spacing_out), 11) + "\n";
}

}  // namespace

void print_site_health(const SiteHealth& h, const std::string& format,
                       const std::function<void(const std::string&)>& out)
{
    if (format == "csv") {
        out("lane,day,vehicles,per_hour,unclassified_percent,semis,steering_t,spacing_m,"
            "per_hour_out,unclassified_out,steering_out,spacing_out\n");
        for (const SiteDay& d : h.days) out(csv_row(d));
        return;
    }
    if (format == "jsonl") {
        for (const SiteDay& d : h.days) out(jsonl_row(d));
        return;
    }
    out("lane  day         vehicles  per hour  unclassified %  semis  steering t  spacing m\n");
    for (const SiteDay& d : h.days) out(text_row(d));
    std::string classes;
    for (long long c : h.semi_classes) {
        if (!classes.empty()) classes += ", ";
        classes += std::to_string(c);
    }
    out("\nsemis: five-axle tractor semi-trailers, classes " + (classes.empty() ? std::string("none") : classes) +
        "\nbands (* outside): steering " + band_text(h.steering, " t") + ", spacing " + band_text(h.spacing, " m") +
        ", unclassified " + band_text(h.unclassified, " %") + ", per hour " + band_text(h.per_hour, "") + "\n");
}

SiteHealthSums file_site_health_sums(const std::string& path, const std::string& classes,
                                     const SiteHealthSettings& settings, StreamedFile& file)
{
    SiteHealthSums sums;
    const auto work = [&](const WindowPart& part) -> std::function<void()> {
        auto window = std::make_shared<SiteHealthSums>(site_health_sums(part.doc, settings, nullptr, 1));
        return [&sums, window] { sums.append(std::move(*window)); };
    };
    if (read_in_windows(path, classes, work, file)) return sums;
    const std::unique_ptr<SWD> doc = read_whole(path, classes);
    if (std::string_view(reinterpret_cast<const char*>(doc->xml->name)) == "swd")
        file.site = find_text(doc->xml, "site/name");
    file.vehicles = doc->vehicles.size();
    return site_health_sums(*doc, settings);
}

}  // namespace wimdesk
