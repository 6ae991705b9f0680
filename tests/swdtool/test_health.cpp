// `swdtool health`: the site-health figures of many files per site, lane and day, and their pictures.
#include <QColor>
#include <QImage>

#include <sys/stat.h>

#include <fstream>
#include <map>
#include <regex>
#include <sstream>

#include "number_text.h"
#include "site_health.h"
#include "tag_path.h"
#include "tool_run.h"
#include "utilities.h"

namespace {

std::vector<std::string> split(const std::string& line, char by)
{
    std::vector<std::string> out;
    std::string field;
    std::istringstream in(line);
    while (std::getline(in, field, by)) out.push_back(field);
    if (!line.empty() && line.back() == by) out.emplace_back();
    return out;
}

std::vector<std::string> lines(const std::string& text)
{
    std::vector<std::string> out = split(text, '\n');
    if (!out.empty() && out.back().empty()) out.pop_back();
    return out;
}

class SwdtoolHealth : public SwdtoolTest {
protected:
    // A generated file in a folder of its own, with the catalogue beside it.
    std::string generated(const std::string& name, const std::vector<std::string>& options)
    {
        const std::string folder = dir_ + name;
        mkdir(folder.c_str(), 0700);
        std::vector<std::string> args{"generate", "-o", folder + "/" + name + ".swd"};
        args.insert(args.end(), options.begin(), options.end());
        EXPECT_EQ(run(args).status, 0);
        return folder + "/" + name + ".swd";
    }

    // The file's text in a new folder with its catalogue, keeping only the vehicles [from, to).
    std::string part_of(const std::string& path, size_t from, size_t to, const std::string& name)
    {
        const std::string folder = dir_ + name;
        mkdir(folder.c_str(), 0700);
        std::ofstream(folder + "/vehicle_classes.conf", std::ios::binary)
            << read_text(path.substr(0, path.rfind('/')) + "/vehicle_classes.conf");
        std::ofstream out(folder + "/" + name + ".swd", std::ios::binary);
        size_t vehicle = 0;
        for (const std::string& line : lines(read_text(path))) {
            const bool is_vehicle = line.find("<vehicle>") != std::string::npos;
            if (!is_vehicle || (vehicle >= from && vehicle < to)) out << line << "\n";
            vehicle += is_vehicle;
        }
        return folder + "/" + name + ".swd";
    }

    // The CSV's rows by (site, lane, day), each a map from column to text.
    static std::vector<std::map<std::string, std::string>> rows(const std::string& csv)
    {
        const std::vector<std::string> all = lines(csv);
        EXPECT_FALSE(all.empty());
        if (all.empty()) return {};
        const std::vector<std::string> header = split(all[0], ',');
        std::vector<std::map<std::string, std::string>> out;
        for (size_t i = 1; i < all.size(); ++i) {
            const std::vector<std::string> fields = split(all[i], ',');
            EXPECT_EQ(fields.size(), header.size()) << all[i];
            std::map<std::string, std::string> row;
            for (size_t c = 0; c < header.size() && c < fields.size(); ++c) row[header[c]] = fields[c];
            out.push_back(row);
        }
        return out;
    }
};

const std::string COLUMNS =
    "site,lane,day,"
    "steering_t,steering_low_t,steering_high_t,steering_outside,steering_vehicles,"
    "spacing_m,spacing_low_m,spacing_high_m,spacing_outside,spacing_vehicles,"
    "unclassified_percent,unclassified_low_percent,unclassified_high_percent,unclassified_outside,"
    "unclassified_vehicles,"
    "per_hour,per_hour_low,per_hour_high,per_hour_outside,per_hour_vehicles";

// The value of a CSV cell as the number it stands for; empty for none.
std::optional<double> cell(const std::map<std::string, std::string>& row, const std::string& column)
{
    auto it = row.find(column);
    EXPECT_NE(it, row.end()) << column;
    if (it == row.end() || it->second.empty()) return std::nullopt;
    auto x = wimdesk::parse_number(it->second);
    EXPECT_TRUE(x) << column << " = " << it->second;
    return x;
}

TEST_F(SwdtoolHealth, GivesTheDocumentsOwnFiguresPerSiteLaneAndDayInTheOrderOfTheFiles)
{
    const std::string one = generated("one", {"--vehicles", "3000", "--days", "3", "--seed", "1"});
    const std::string two = generated("two", {"--vehicles", "2500", "--days", "4", "--lanes", "3", "--seed", "2"});
    for (const auto& files : {std::vector<std::string>{one, two}, std::vector<std::string>{two, one}}) {
        const ToolRun r = run({"health", files[0], files[1], "--format", "csv"});
        ASSERT_EQ(r.status, 0) << r.err;
        ASSERT_EQ(lines(r.out).at(0), COLUMNS);
        const auto found = rows(r.out);
        size_t at = 0;
        for (const std::string& file : files) {
            const wimdesk::SWD doc(file, file.substr(0, file.rfind('/')) + "/vehicle_classes.conf");
            const std::string site = *wimdesk::find_text(doc.xml, "site/name");
            const wimdesk::SiteHealth h = wimdesk::site_health(doc, wimdesk::SiteHealthSettings());
            ASSERT_GT(h.days.size(), 4u);
            for (const wimdesk::SiteDay& d : h.days) {
                ASSERT_LT(at, found.size());
                const auto& row = found[at++];
                EXPECT_EQ(row.at("site"), site);
                EXPECT_EQ(row.at("lane"), d.lane);
                EXPECT_EQ(row.at("day"), d.day);
                EXPECT_EQ(cell(row, "steering_t"), d.steering_t);
                EXPECT_EQ(cell(row, "steering_low_t"), h.steering.low);
                EXPECT_EQ(cell(row, "steering_high_t"), h.steering.high);
                EXPECT_EQ(row.at("steering_outside"), d.steering_out ? "true" : "false");
                EXPECT_EQ(cell(row, "steering_vehicles"), double(d.semis));
                EXPECT_EQ(cell(row, "spacing_m"), d.spacing_m);
                EXPECT_EQ(cell(row, "spacing_low_m"), h.spacing.low);
                EXPECT_EQ(cell(row, "spacing_high_m"), h.spacing.high);
                EXPECT_EQ(row.at("spacing_outside"), d.spacing_out ? "true" : "false");
                EXPECT_EQ(cell(row, "spacing_vehicles"), double(d.spaced_semis));
                EXPECT_EQ(cell(row, "unclassified_percent"), d.unclassified_percent);
                EXPECT_EQ(cell(row, "unclassified_low_percent"), std::nullopt);
                EXPECT_EQ(cell(row, "unclassified_high_percent"), h.unclassified.high);
                EXPECT_EQ(row.at("unclassified_outside"), d.unclassified_out ? "true" : "false");
                EXPECT_EQ(cell(row, "unclassified_vehicles"), double(d.vehicles));
                EXPECT_EQ(cell(row, "per_hour"), d.per_hour);
                EXPECT_EQ(cell(row, "per_hour_low"), std::nullopt);
                EXPECT_EQ(cell(row, "per_hour_high"), std::nullopt);
                EXPECT_EQ(row.at("per_hour_outside"), d.per_hour_out ? "true" : "false");
                EXPECT_EQ(cell(row, "per_hour_vehicles"), double(d.vehicles));
            }
        }
        EXPECT_EQ(at, found.size());
    }
}

TEST_F(SwdtoolHealth, JsonLinesHoldTheColumnsOfTheCsvInItsOrder)
{
    const std::string one = generated("one", {"--vehicles", "800", "--days", "2"});
    const ToolRun csv = run({"health", one, "--format", "csv"});
    const ToolRun jsonl = run({"health", one, "--format=jsonl"});
    ASSERT_EQ(jsonl.status, 0) << jsonl.err;
    const std::vector<std::string> records = lines(jsonl.out);
    ASSERT_EQ(records.size() + 1, lines(csv.out).size());
    const std::regex key("\"([a-z_]+)\":");
    for (const std::string& record : records) {
        std::string keys;
        for (auto m = std::sregex_iterator(record.begin(), record.end(), key); m != std::sregex_iterator(); ++m)
            keys += (keys.empty() ? "" : ",") + (*m)[1].str();
        EXPECT_EQ(keys, COLUMNS);
        EXPECT_EQ(record.front(), '{');
        EXPECT_NE(record.find("\"unclassified_low_percent\":null,"), std::string::npos) << record;
        EXPECT_NE(record.find("\"per_hour_outside\":false,"), std::string::npos) << record;
    }
}

TEST_F(SwdtoolHealth, ADaySplitOverTwoFilesOfTheSiteIsTheRowOfOneFileHoldingBoth)
{
    const std::string whole = generated("whole", {"--vehicles", "3000", "--days", "3"});
    // The cut falls in the middle day, so that day's vehicles are in both files.
    const std::string front = part_of(whole, 0, 1500, "front");
    const std::string back = part_of(whole, 1500, 3000, "back");
    for (const char* format : {"csv", "jsonl", "text"}) {
        const ToolRun one = run({"health", whole, "--format", format});
        const ToolRun parts = run({"health", front, back, "--format", format});
        ASSERT_EQ(parts.status, 0) << parts.err;
        EXPECT_EQ(parts.out, one.out) << format;
    }
    // Each part alone has its own figures: the two differ from the whole in the middle day.
    EXPECT_NE(run({"health", front, "--format", "csv"}).out, run({"health", whole, "--format", "csv"}).out);
}

TEST_F(SwdtoolHealth, ChecksForAllFilesGiveTheBands)
{
    const std::string one = generated("one", {"--vehicles", "800", "--days", "2"});
    const std::string checks = write_file("checks.conf", "[site]\nsteering_weight_min__t = 100\n");
    const ToolRun r = run({"health", one, "--checks", checks, "--format", "csv"});
    ASSERT_EQ(r.status, 0) << r.err;
    for (const auto& row : rows(r.out)) {
        EXPECT_EQ(cell(row, "steering_low_t"), 100.0);
        EXPECT_EQ(row.at("steering_outside"), "true");
    }
}

TEST_F(SwdtoolHealth, WrongArgumentsExit2WithTheUsage)
{
    const std::string one = generated("one", {"--vehicles", "50"});
    for (const std::vector<std::string>& args :
         std::vector<std::vector<std::string>>{{"health"},
                                               {"health", one, "--format", "xml"},
                                               {"health", one, "--plot"},
                                               {"health", one, "--bogus"},
                                               {"health", "-", "-"}}) {
        const ToolRun r = run(args);
        EXPECT_EQ(r.status, 2) << args.back();
        EXPECT_NE(r.err.find("usage: swdtool health FILE..."), std::string::npos) << r.err;
        EXPECT_EQ(r.out, "");
    }
    const ToolRun help = run({"health", "--help"});
    EXPECT_EQ(help.status, 0);
    EXPECT_NE(help.out.find("\nusage: swdtool health FILE..."), std::string::npos) << help.out;
    // A file that is not there is a failure, not a usage error.
    EXPECT_EQ(run({"health", dir_ + "none/none.swd"}).status, 1);
}

TEST_F(SwdtoolHealth, TheFirstFileOfASiteGivesItsSettings)
{
    const std::string whole = generated("whole", {"--vehicles", "1200", "--days", "2"});
    const std::string front = part_of(whole, 0, 600, "front");
    const std::string back = part_of(whole, 600, 1200, "back");
    std::ofstream(back.substr(0, back.rfind('/')) + "/wimdesk_checks.conf")
        << "[site]\nmax_unclassified__percent = 0\n";
    const ToolRun r = run({"health", front, back, "--format", "csv"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.err.find("warning: " + back + " has other [site] settings"), std::string::npos) << r.err;
    EXPECT_EQ(r.out, run({"health", whole, "--format", "csv"}).out);
    EXPECT_EQ(run({"health", front, back, "--format", "csv", "-q"}).err, "");
}

TEST_F(SwdtoolHealth, ASitesNameStaysOnItsLineInTextAndInOneFileOfThePlotFolder)
{
    const std::string whole = generated("whole", {"--vehicles", "400", "--days", "2"});
    std::string text = read_text(whole);
    const std::string name = "<name>Synthetic motorway site (seed 1)</name>";
    ASSERT_NE(text.find(name), std::string::npos);
    text.replace(text.find(name), name.size(), "<name>North/South&#10;..&#127;[2J</name>");
    std::ofstream(whole, std::ios::binary | std::ios::trunc) << text;
    const ToolRun r = run({"health", whole, "--plot", dir_ + "plots"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(lines(r.out).at(0), "site: North/South\\x0a..\\x7f[2J");
    EXPECT_EQ(read_text(dir_ + "plots/North%2FSouth%0A..%7F%5B2J-steering.png").substr(0, 4), "\x89PNG");
    const ToolRun csv = run({"health", whole, "--format", "csv"});
    EXPECT_EQ(csv.out.find("\n\"North/South\n..\x7f[2J\",1,"), lines(csv.out).at(0).size()) << csv.out;
}

bool has_colour(const QImage& image, const std::function<bool(const QColor&)>& wanted)
{
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (wanted(image.pixelColor(x, y))) return true;
    return false;
}

TEST_F(SwdtoolHealth, PlotsEachSiteAndQuantityWithTheBandShadedAndTheDaysOutsideMarked)
{
    const std::string one = generated("one", {"--vehicles", "1500", "--days", "3", "--seed", "1"});
    const std::string two = generated("two", {"--vehicles", "1500", "--days", "3", "--seed", "2"});
    // Every steering weight lies below this band; no day's rate has a band at all.
    const std::string checks = write_file("checks.conf", "[site]\nsteering_weight_min__t = 100\n");
    const std::string plots = dir_ + "plots/deeper";
    const ToolRun r = run({"health", one, two, "--checks", checks, "--plot", plots, "--format", "csv"});
    ASSERT_EQ(r.status, 0) << r.err;
    auto band = [](const QColor& c) { return c == QColor(214, 234, 248); };
    auto mark = [](const QColor& c) { return c.red() > 200 && c.green() < 60 && c.blue() < 100; };
    for (const char* site :
         {"Synthetic%20motorway%20site%20%28seed%201%29", "Synthetic%20motorway%20site%20%28seed%202%29"})
        for (const char* quantity : {"steering", "spacing", "unclassified", "per_hour"}) {
            const std::string path = plots + "/" + site + "-" + quantity + ".png";
            EXPECT_EQ(read_text(path).substr(0, 8), "\x89PNG\r\n\x1a\n") << path;
            const QImage image(QString::fromStdString(path), "PNG");
            ASSERT_FALSE(image.isNull()) << path;
            EXPECT_EQ(image.size(), QSize(1000, 500));
            EXPECT_EQ(has_colour(image, band), std::string(quantity) != "per_hour") << path;
            if (std::string(quantity) == "steering") {
                EXPECT_TRUE(has_colour(image, mark)) << path;
            }
            if (std::string(quantity) == "per_hour") {
                EXPECT_FALSE(has_colour(image, mark)) << path;
            }
        }
}

}  // namespace
