// swdtool health FILES...: the site-health figures per site, lane and day over many files, and
// their pictures (docs/swdtool.md).
#include <QColor>
#include <QFont>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QSaveFile>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <deque>
#include <filesystem>
#include <functional>
#include <future>
#include <map>
#include <memory>
#include <optional>

#include "check_settings.h"
#include "command_line.h"
#include "commands.h"
#include "error.h"
#include "export_table.h"
#include "file_answers.h"
#include "file_windows.h"
#include "input_files.h"
#include "json.h"
#include "number_text.h"
#include "offscreen_gui.h"
#include "progress.h"
#include "record_time.h"
#include "replacing_file.h"
#include "schematic.h"
#include "site_health.h"
#include "site_table.h"
#include "standard_input.h"
#include "tag_path.h"
#include "utilities.h"
#include "warning_channel.h"
#include "xml_text.h"

namespace wimdesk {

namespace {

constexpr const char* USAGE = "health FILE... [--format text|csv|jsonl] [--plot DIR] [--checks FILE] "
                              "[--catalogue FILE] [-o OUT] [-q] [--progress]";

struct Options {
    std::vector<std::string> files;
    std::string format = "text", output, plot, checks, catalogue;
    bool quiet = false;
    int progress = 0;
};

bool parse_options(const std::vector<std::string>& args, Options& o)
{
    CommandLine line("health", USAGE,
                     "The site-health figures per site, lane and day over any number of SWD files: the mean "
                     "steering-axle weight and drive-tandem spacing of the five-axle tractor semi-trailers, the "
                     "unclassified share and the vehicles per hour, with their bands. Files of one site are taken "
                     "as one file holding all their vehicles, in the order given.");
    line.app().add_option("FILE", o.files, "the SWD files (- for the standard input)")->required()->type_name("");
    line.format(o.format, {"text", "csv", "jsonl"});
    line.app()
        .add_option("--plot", o.plot, "draw DIR/SITE-QUANTITY.png per site and quantity over its days")
        ->type_name("DIR");
    line.app()
        .add_option("--checks", o.checks, "the check settings for all files (default: wimdesk_checks.conf beside each)")
        ->type_name("FILE");
    line.app()
        .add_option("--catalogue", o.catalogue,
                    "the catalogue for all files (default: vehicle_classes.conf beside each)")
        ->type_name("FILE");
    line.output(o.output);
    line.quiet(o.quiet);
    line.progress(o.progress);
    if (!line.parse(args)) return false;
    if (std::count(o.files.begin(), o.files.end(), "-") > 1) line.refuse("the standard input can be read only once");
    if (o.plot == "-") line.refuse("--plot needs a folder");
    return true;
}

std::string beside(const std::string& path, const char* name)
{
    const std::string folder = std::filesystem::path(path).parent_path().string();
    return (folder.empty() ? std::string(".") : folder) + "/" + name;
}

// One site's vehicles over all its files, in the order they were given.
struct Site {
    std::string name;
    SiteHealthSettings settings;  // of its first file
    SiteHealthSums sums;
    SiteHealth health;
};

// The file's sums added to its site's; sites in the order they first come. Returns its vehicles.
// One file's sums, before they join its site's.
struct FileSums {
    std::string path, site;
    SiteHealthSettings settings;
    SiteHealthSums sums;
    size_t vehicles = 0;
};

FileSums read_file(const std::string& path, const Options& o)
{
    const std::string classes = o.catalogue.empty() ? beside(path, "vehicle_classes.conf") : o.catalogue;
    std::error_code ec;
    if (!std::filesystem::is_regular_file(classes, ec)) {
        if (o.catalogue.empty())
            throw Error("health: " + path + " has no vehicle_classes.conf beside it (" + classes + " not found)");
        throw Error("health: cannot read the catalogue " + classes);
    }
    const CheckSettings settings = load_check_settings(o.checks.empty() ? check_settings_path(path) : o.checks);
    // Window by window; the file's sums join its site's only once the whole file has read.
    StreamedFile file;
    SiteHealthSums sums = file_site_health_sums(path, classes, settings.site, file);
    return FileSums{path, file.site.value_or(""), settings.site, std::move(sums), file.vehicles};
}

// The file's sums added to its site's; sites in the order they first come.
void join(FileSums&& file, const Options& o, std::vector<Site>& sites)
{
    auto site = std::find_if(sites.begin(), sites.end(), [&](const Site& s) { return s.name == file.site; });
    if (site == sites.end()) {
        sites.push_back(Site{file.site, file.settings, {}, {}});
        site = sites.end() - 1;
    } else if (!(site->settings == file.settings) && !o.quiet) {
        std::fprintf(stderr,
                     "swdtool health: warning: %s has other [site] settings than the first file of its site; the "
                     "first file's hold\n",
                     escape_controls(file.path).c_str());
    }
    site->sums.append(std::move(file.sums));
}

// A quantity of a day: its value, its band, whether it is outside, and how many vehicles made it.
struct Figure {
    const char* name;  // steering, spacing, unclassified, per_hour
    const char* unit;  // column suffix: _t, _m, _percent, or none
    const char* title;
    std::optional<double> value;
    Band band;
    bool outside;
    size_t vehicles;
};

std::vector<Figure> figures(const SiteDay& d, const SiteHealth& h)
{
    return {{"steering", "_t", "steering-axle weight, t", d.steering_t, h.steering, d.steering_out, d.semis},
            {"spacing", "_m", "drive-tandem spacing, m", d.spacing_m, h.spacing, d.spacing_out, d.spaced_semis},
            {"unclassified", "_percent", "unclassified, %", d.unclassified_percent, h.unclassified, d.unclassified_out,
             d.vehicles},
            {"per_hour", "", "vehicles per hour", d.per_hour, h.per_hour, d.per_hour_out, d.vehicles}};
}

// The five columns of a quantity: its value, its band's low and high side, outside, vehicles.
std::array<std::string, 5> columns(const Figure& f)
{
    auto name = [&](const char* part, const char* unit) { return std::string(f.name).append(part).append(unit); };
    return {name("", f.unit), name("_low", f.unit), name("_high", f.unit), name("_outside", ""), name("_vehicles", "")};
}

std::string csv_header()
{
    std::string header = "site,lane,day";
    for (const Figure& f : figures(SiteDay{}, SiteHealth{}))
        for (const std::string& column : columns(f)) header.append(",").append(column);
    return header + "\n";
}

std::string csv_row(const std::string& site, const SiteDay& d, const SiteHealth& h)
{
    auto number = [](const std::optional<double>& x) { return x ? number_text(*x) : std::string(); };
    std::string row = csv_quote(site) + "," + csv_quote(d.lane) + "," + d.day;
    for (const Figure& f : figures(d, h))
        row += "," + number(f.value) + "," + number(f.band.low) + "," + number(f.band.high) + "," +
               (f.outside ? "true" : "false") + "," + std::to_string(f.vehicles);
    return row + "\n";
}

std::string jsonl_row(const std::string& site, const SiteDay& d, const SiteHealth& h)
{
    auto number = [](const std::optional<double>& x) { return x ? json_number(*x) : std::string("null"); };
    std::string row =
        "{\"site\":" + json_string(site) + ",\"lane\":" + json_string(d.lane) + ",\"day\":" + json_string(d.day);
    for (const Figure& f : figures(d, h)) {
        const std::array<std::string, 5> keys = columns(f);
        const std::array<std::string, 5> values = {number(f.value), number(f.band.low), number(f.band.high),
                                                   f.outside ? "true" : "false", std::to_string(f.vehicles)};
        for (size_t i = 0; i < keys.size(); ++i) row.append(",\"").append(keys[i]).append("\":").append(values[i]);
    }
    return row + "}\n";
}

void print_sites(const std::vector<Site>& sites, const std::string& format, const ChunkSink& out)
{
    if (format == "csv") out(csv_header());
    bool first = true;
    for (const Site& site : sites) {
        if (format == "text") {
            // The site's name is the file's text: escaped, so it stays on its line.
            out((first ? "" : "\n") + std::string("site: ") + escape_controls(site.name) + "\n");
            print_site_health(site.health, "text", [&](const std::string& text) { out(text); });
        }
        first = false;
        for (const SiteDay& d : site.health.days)
            if (format == "csv")
                out(csv_row(site.name, d, site.health));
            else if (format == "jsonl")
                out(jsonl_row(site.name, d, site.health));
    }
}

// The site's name as a file name: every byte but letters, digits and "-_.~" as %XX, as the
// partitioned folders encode it. No two sites share a file, and none is "." or "..".
std::string percent_encoded(const std::string& text)
{
    static const char* const HEX = "0123456789ABCDEF";
    std::string out;
    for (unsigned char c : text) {
        if (std::isalnum(c) || c == '-' || c == '_' || c == '.' || c == '~') {
            out += char(c);
        } else {
            out += '%';
            out += HEX[c >> 4];
            out += HEX[c & 15];
        }
    }
    if (out == "." || out == "..") out = out == "." ? "%2E" : "%2E%2E";
    return out;
}

// The picture's parts, fixed so that a script can find them.
constexpr int WIDTH = 1000, HEIGHT = 500;
constexpr int LEFT = 80, RIGHT = 30, TOP = 40, BOTTOM = 70;
const QColor BAND_COLOUR(214, 234, 248);   // the band, shaded
const QColor OUTSIDE_COLOUR(220, 20, 60);  // a ring around a day outside it
const QColor LANE_COLOURS[] = {QColor(31, 119, 180),  QColor(255, 127, 14), QColor(44, 160, 44),
                               QColor(148, 103, 189), QColor(140, 86, 75),  QColor(227, 119, 194),
                               QColor(127, 127, 127), QColor(188, 189, 34), QColor(23, 190, 207)};

QFont plot_font()
{
    const int id = QFontDatabase::addApplicationFont(QString::fromStdString(default_resources().font_file));
    QFont font;
    if (id >= 0 && !QFontDatabase::applicationFontFamilies(id).isEmpty())
        font = QFont(QFontDatabase::applicationFontFamilies(id).first());
    font.setPixelSize(13);
    return font;
}

long long day_number(const std::string& day)
{
    auto time = parse_record_time(day + "-00-00-00-000");
    return time ? days_from_civil(time->year, time->month, time->day) : 0;
}

// One quantity of a site over its days, lane by lane.
struct Series {
    struct Point {
        long long day;
        double value;
        bool outside;
    };
    std::map<std::string, std::vector<Point>> lanes;
    Band band;
    std::string title;
    std::optional<long long> first_day, last_day;
    std::optional<double> low, high;  // of the values and the band's sides

    Series(const Site& site, size_t quantity)
    {
        title = figures(SiteDay{}, site.health)[quantity].title;
        for (const SiteDay& d : site.health.days) {
            const Figure f = figures(d, site.health)[quantity];
            band = f.band;
            const long long day = day_number(d.day);
            first_day = std::min(first_day.value_or(day), day);
            last_day = std::max(last_day.value_or(day), day);
            if (!f.value) continue;
            lanes[d.lane].push_back({day, *f.value, f.outside});
            widen(*f.value);
        }
        if (band.low) widen(*band.low);
        if (band.high) widen(*band.high);
    }

    void widen(double y)
    {
        low = std::min(low.value_or(y), y);
        high = std::max(high.value_or(y), y);
    }
};

// Where a day and a value fall in the picture.
struct Frame {
    static constexpr int INSET = 50;  // room for the first and last day's label
    int plot_w = WIDTH - LEFT - RIGHT, plot_h = HEIGHT - TOP - BOTTOM;
    long long first_day, last_day;
    double y0, y1;

    explicit Frame(const Series& s) : first_day(s.first_day.value_or(0)), last_day(s.last_day.value_or(0))
    {
        const double low = s.low.value_or(0), high = s.high.value_or(1);
        const double pad = high > low ? (high - low) * 0.08 : std::max(1.0, std::fabs(low) * 0.05);
        y0 = low - pad;
        y1 = high + pad;
    }
    double x_of(long long day) const
    {
        const double width = plot_w - 2 * INSET;
        if (first_day == last_day) return LEFT + INSET + width / 2;
        return LEFT + INSET + double(day - first_day) / double(last_day - first_day) * width;
    }
    double y_of(double y) const { return TOP + (y1 - y) / (y1 - y0) * plot_h; }
};

void draw_frame(QPainter& p, const Frame& f, const Series& s, const std::string& site)
{
    // The band, exact in its colour: no blending at its edges.
    p.setRenderHint(QPainter::Antialiasing, false);
    if (s.band.low || s.band.high) {
        const int top = int(std::lround(f.y_of(s.band.high.value_or(f.y1))));
        const int bottom = int(std::lround(f.y_of(s.band.low.value_or(f.y0))));
        p.fillRect(QRect(LEFT, top, f.plot_w, std::max(1, bottom - top)), BAND_COLOUR);
    }
    p.setPen(QPen(Qt::black, 1));
    p.drawRect(LEFT, TOP, f.plot_w, f.plot_h);
    for (int i = 0; i <= 4; ++i) {
        const double y = f.y0 + (f.y1 - f.y0) * i / 4;
        const int py = int(std::lround(f.y_of(y)));
        p.drawLine(LEFT - 5, py, LEFT, py);
        p.drawText(QRect(0, py - 10, LEFT - 8, 20), Qt::AlignRight | Qt::AlignVCenter,
                   QString::fromStdString(fixed2_text(y)));
    }
    const long long step = std::max<long long>(1, (f.last_day - f.first_day + 8) / 8);
    for (long long day = f.first_day; s.first_day && day <= f.last_day; day += step) {
        DateTime date;
        civil_from_days(day, date.year, date.month, date.day);
        const int px = int(std::lround(f.x_of(day)));
        p.drawLine(px, TOP + f.plot_h, px, TOP + f.plot_h + 5);
        p.drawText(QRect(px - 50, TOP + f.plot_h + 8, 100, 20), Qt::AlignHCenter | Qt::AlignTop,
                   QString::fromStdString(format_record_time(date).substr(0, 10)));
    }
    p.drawText(QRect(LEFT, 8, f.plot_w, 24), Qt::AlignLeft | Qt::AlignVCenter,
               QString::fromStdString(escape_controls(site) + ": " + s.title));
}

void draw_lanes(QPainter& p, const Frame& f, const Series& s)
{
    p.setRenderHint(QPainter::Antialiasing, true);
    // Dots no wider than a third of a day's step, so that months of days stay apart.
    const double per_day =
        f.last_day > f.first_day ? (f.plot_w - 2 * Frame::INSET) / double(f.last_day - f.first_day) : double(f.plot_w);
    const double dot = std::clamp(per_day / 3, 1.0, 3.5);
    size_t index = 0;
    int legend_x = LEFT;
    for (const auto& [lane, points] : s.lanes) {
        const QColor colour = LANE_COLOURS[index++ % (sizeof LANE_COLOURS / sizeof LANE_COLOURS[0])];
        auto at = [&](const Series::Point& pt) { return QPointF(f.x_of(pt.day), f.y_of(pt.value)); };
        p.setPen(QPen(colour, 2));
        for (size_t i = 1; i < points.size(); ++i)
            if (points[i].day == points[i - 1].day + 1)
                p.drawLine(at(points[i - 1]), at(points[i]));  // a gap breaks it
        p.setBrush(colour);
        for (const Series::Point& pt : points) p.drawEllipse(at(pt), dot, dot);
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(OUTSIDE_COLOUR, 2));
        for (const Series::Point& pt : points)
            if (pt.outside) p.drawEllipse(at(pt), dot + 4.5, dot + 4.5);
        p.fillRect(QRect(legend_x, HEIGHT - 24, 14, 14), colour);
        p.setPen(Qt::black);
        p.drawText(QRect(legend_x + 18, HEIGHT - 27, 120, 20), Qt::AlignLeft | Qt::AlignVCenter,
                   QString::fromStdString("lane " + escape_controls(lane)));
        legend_x += 140;
    }
}

QImage plot(const Site& site, size_t quantity, const QFont& font)
{
    const Series series(site, quantity);
    const Frame frame(series);
    QImage image(WIDTH, HEIGHT, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter p(&image);
    p.setFont(font);
    draw_frame(p, frame, series, site.name);
    draw_lanes(p, frame, series);
    p.end();
    return image;
}

void write_plots(const std::vector<Site>& sites, const std::string& folder)
{
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    if (!std::filesystem::is_directory(folder, ec)) throw Error("health: cannot make the folder " + folder);
    const std::unique_ptr<QGuiApplication> app = start_offscreen_gui();
    const QFont font = plot_font();
    for (const Site& site : sites)
        for (size_t q = 0; q < 4; ++q) {
            const std::string path =
                folder + "/" + percent_encoded(site.name) + "-" + figures(SiteDay{}, site.health)[q].name + ".png";
            // Written beside the target and renamed over it, so a failed write leaves no broken file.
            QSaveFile file(QString::fromStdString(path));
            if (!file.open(QIODevice::WriteOnly) || !plot(site, q, font).save(&file, "PNG") || !file.commit())
                throw Error("health: cannot write " + path + ": " + file.errorString().toStdString());
        }
}

int run_health(const std::vector<std::string>& args)
{
    Options o;
    if (!parse_options(args, o)) return 0;
    std::optional<SilencedWarnings> silenced;
    if (o.quiet) silenced.emplace();
    std::vector<Site> sites;
    Progress progress("read", o.progress, o.quiet);
    size_t vehicles = 0;
    // Small files are read several at once, large ones alone on all the cores; the sums join in
    // the order given.
    std::deque<std::future<FileSums>> flight;
    auto take_front = [&] {
        FileSums file = flight.front().get();
        flight.pop_front();
        vehicles += file.vehicles;
        join(std::move(file), o, sites);
        progress.update(vehicles);
    };
    for (const std::string& file : expand_inputs(o.files)) {
        if (small_file(file)) {
            flight.push_back(std::async(std::launch::async, [&o, file] { return read_file(file, o); }));
            while (flight.size() >= worker_threads()) take_front();
            continue;
        }
        while (!flight.empty()) take_front();
        FileSums sums = read_file(file, o);
        vehicles += sums.vehicles;
        join(std::move(sums), o, sites);
        progress.update(vehicles);
    }
    while (!flight.empty()) take_front();
    progress.finish(vehicles);
    for (Site& site : sites) {
        site.health = site_health(site.sums, site.settings);
        site.sums = {};
    }
    write_output(o.output.empty() ? "-" : o.output, [&](const ChunkSink& put) { print_sites(sites, o.format, put); });
    if (!o.plot.empty()) write_plots(sites, o.plot);
    return 0;
}

const bool registered = register_command("health", USAGE, run_health);

}  // namespace

}  // namespace wimdesk
