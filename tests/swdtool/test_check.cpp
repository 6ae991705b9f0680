// `swdtool check` and `swdtool diff`: the findings of a file, and the audit of a round of corrections.
#include <sys/stat.h>

#include <algorithm>
#include <map>
#include <set>
#include <sstream>

#include "checks.h"
#include "replacing_file.h"
#include "tag_path.h"
#include "tool_run.h"
#include "utilities.h"

namespace {

const std::string EXAMPLES = WIMDESK_EXAMPLES;

class SwdtoolCheck : public SwdtoolTest {
protected:
    // A folder with a copy of the sample, its catalogue and, optionally, check settings.
    std::string sample_copy(const std::string& settings = "")
    {
        static int n = 0;
        std::string folder = dir_ + "check" + std::to_string(n++);
        mkdir(folder.c_str(), 0700);
        std::ofstream(folder + "/sample.swd", std::ios::binary) << read_text(EXAMPLES + "/sample.swd");
        std::ofstream(folder + "/vehicle_classes.conf", std::ios::binary)
            << read_text(EXAMPLES + "/vehicle_classes.conf");
        if (!settings.empty()) std::ofstream(folder + "/wimdesk_checks.conf") << settings;
        return folder + "/sample.swd";
    }

    // (time, check id) of every finding, from the CSV output.
    static std::set<std::pair<std::string, std::string>> findings(const std::string& csv)
    {
        std::set<std::pair<std::string, std::string>> out;
        std::istringstream in(csv);
        std::string line;
        std::getline(in, line);
        EXPECT_EQ(line, "site,source_file,position,part,time,lane,class,check,reason,suggestion");
        while (std::getline(in, line)) {
            std::vector<std::string> f;
            size_t start = 0;
            for (int i = 0; i < 8; ++i) {
                size_t comma = line.find(',', start);
                f.push_back(line.substr(start, comma - start));
                start = comma + 1;
            }
            out.insert({f[4], f[7]});
        }
        return out;
    }
};

TEST_F(SwdtoolCheck, FindsEveryPlantedRecordOfTheSampleByTheCheckNamedForItsFault)
{
    // examples/README.md, the table of records that need correction.
    const std::map<std::string, std::vector<std::string>> planted = {
        {"ghost-axle",
         {"2023-03-06-09-47-24-395", "2023-03-06-16-04-37-449", "2023-03-07-00-31-06-948", "2023-03-07-07-26-16-227",
          "2023-03-07-09-30-03-447"}},
        {"two-vehicles",
         {"2023-03-07-07-48-17-046", "2023-03-07-16-29-46-887", "2023-03-06-12-45-05-182", "2023-03-07-09-27-08-831",
          "2023-03-07-18-14-11-847"}},
        {"unequal-group", {"2023-03-06-00-27-31-895", "2023-03-06-22-45-50-220", "2023-03-07-06-33-22-244"}},
    };
    ToolRun r = run({"check", EXAMPLES + "/sample.swd", "--format", "csv"});
    ASSERT_EQ(r.status, 0) << r.err;
    const auto found = findings(r.out);
    for (const auto& [check, times] : planted)
        for (const std::string& t : times) EXPECT_TRUE(found.count({t, check})) << check << " " << t;
    // "One tractor semi-trailer is over its permitted gross weight."
    size_t overloads = 0;
    for (const auto& [t, check] : found) overloads += check == "overload";
    EXPECT_EQ(overloads, 1u);
    // Nothing else is a ghost or two vehicles.
    for (const auto& [t, check] : found)
        if (check == "ghost-axle" || check == "two-vehicles") {
            const auto& times = planted.at(check);
            EXPECT_NE(std::find(times.begin(), times.end(), t), times.end()) << check << " " << t;
        }
}

TEST_F(SwdtoolCheck, FormatsOnlyAndCounts)
{
    ToolRun text = run({"check", EXAMPLES + "/sample.swd", "--only", "ghost-axle,overload"});
    ASSERT_EQ(text.status, 0) << text.err;
    EXPECT_NE(text.out.find("54  2023-03-06-09-47-24-395  lane 2  class 140  ghost-axle: axle 2 weighs 0.33 t"),
              std::string::npos)
        << text.out;
    EXPECT_NE(text.out.find("[Delete axle 2 → class 20, C2]"), std::string::npos);
    EXPECT_NE(text.out.find("\ncounts:\n  ghost-axle: 5\n  overload: 1\n"), std::string::npos) << text.out;
    EXPECT_EQ(text.out.find("unequal-group"), std::string::npos);

    ToolRun jsonl = run({"check", EXAMPLES + "/sample.swd", "--format", "jsonl", "--only", "two-vehicles"});
    ASSERT_EQ(jsonl.status, 0) << jsonl.err;
    EXPECT_EQ(jsonl.out.rfind("{\"site\":\"Synthetic motorway site (seed 1)\",\"source_file\":\"" + EXAMPLES +
                                  "/sample.swd\",\"position\":82,\"part\":null,\"time\":\"2023-03-06-12-45-05-182\","
                                  "\"lane\":\"2\",\"class\":\"140\","
                                  "\"check\":\"two-vehicles\",\"reason\":\"cutting at A5 (6.29 m)",
                              0),
              0u)
        << jsonl.out;
    EXPECT_EQ(std::count(jsonl.out.begin(), jsonl.out.end(), '\n'), 5);

    // A site that classifies by weight switches the class check off in its settings file.
    ToolRun off = run({"check", sample_copy("[enabled]\nunclassified = 0\n")});
    ASSERT_EQ(off.status, 0) << off.err;
    EXPECT_EQ(off.out.find("unclassified:"), std::string::npos) << off.out;
    EXPECT_NE(off.out.find("  ghost-axle: 5\n"), std::string::npos);
}

// The findings name their vehicle as export does: each joins the one exported record of the same
// (source_file, position), the vehicle the finding's time and lane are of.
TEST_F(SwdtoolCheck, FindingsJoinTheExportedRecords)
{
    const std::string sample = sample_copy();
    ToolRun check = run({"check", sample, "--format", "csv"});
    ToolRun exported = run({"export", sample});
    ASSERT_EQ(check.status + exported.status, 0) << check.err << exported.err;
    auto fields = [](const std::string& line) {
        std::vector<std::string> f(1);
        bool quoted = false;
        for (char c : line) {
            if (c == '"') quoted = !quoted;
            if (c == ',' && !quoted)
                f.emplace_back();
            else
                f.back() += c;
        }
        return f;
    };
    std::istringstream records(exported.out), findings(check.out);
    std::string line;
    std::getline(records, line);
    const std::vector<std::string> head = fields(line);
    const size_t lane = size_t(std::find(head.begin(), head.end(), "wim_lane") - head.begin());
    ASSERT_LT(lane, head.size());
    std::map<std::pair<std::string, std::string>, std::vector<std::string>> by_identity;
    while (std::getline(records, line)) {
        std::vector<std::string> f = fields(line);
        EXPECT_TRUE(by_identity.emplace(std::make_pair(f[1], f[2]), f).second) << "one record per identity";
    }
    std::getline(findings, line);
    size_t joined = 0;
    while (std::getline(findings, line)) {
        const std::vector<std::string> f = fields(line);
        auto record = by_identity.find({f[1], f[2]});
        ASSERT_NE(record, by_identity.end()) << line;
        EXPECT_EQ(f[0], record->second[0]) << line;                                            // site
        EXPECT_EQ(f[4] + " " + f[5], record->second[4] + " " + record->second[lane]) << line;  // time, lane
        ++joined;
    }
    EXPECT_GT(joined, 10u);
}

// Wrong arguments exit 2, failures 1.
TEST_F(SwdtoolCheck, FailuresExitWithTheMessage)
{
    struct Case {
        std::vector<std::string> args;
        int status;
        std::string in_message;
    } cases[] = {
        {{"check"}, 2, "usage: swdtool check FILE"},
        {{"check", EXAMPLES + "/sample.swd", "--only", "ghost"}, 2, "no check has the id 'ghost'"},
        {{"check", EXAMPLES + "/sample.swd", "--format", "xml"}, 2, "unknown format 'xml'"},
        {{"check", dir_ + "nowhere/a.swd"}, 1, "has no vehicle_classes.conf beside it"},
        {{"check", sample_copy("[thresholds]\nghost_max_gap__m = near\n")},
         1,
         "wimdesk_checks.conf: [thresholds] ghost_max_gap__m: 'near' is no number"},
    };
    for (const Case& c : cases) {
        ToolRun r = run(c.args);
        EXPECT_EQ(r.status, c.status) << c.in_message;
        EXPECT_NE(r.err.find(c.in_message), std::string::npos) << r.err;
    }
}

TEST_F(SwdtoolCheck, SiteHealthTable)
{
    ToolRun r = run({"check", EXAMPLES + "/sample.swd", "--site"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out.rfind("lane  day         vehicles  per hour  unclassified %  semis  steering t  spacing m\n", 0),
              0u);
    for (const char* row : {"\n1     2023-03-06", "\n1     2023-03-07", "\n2     2023-03-06", "\n2     2023-03-07"})
        EXPECT_NE(r.out.find(row), std::string::npos) << row << "\n" << r.out;
    EXPECT_NE(r.out.find("classes 110"), std::string::npos) << r.out;
    ToolRun csv = run({"check", EXAMPLES + "/sample.swd", "--site", "--format", "csv"});
    ASSERT_EQ(csv.status, 0);
    EXPECT_EQ(std::count(csv.out.begin(), csv.out.end(), '\n'), 5);  // header and four lane-days
}

// The audit: the sample against a copy corrected with the suggestions, through the document.
TEST_F(SwdtoolCheck, DiffShowsEveryCorrectionAndExitsAsDiffDoes)
{
    using namespace wimdesk;
    const std::string original = sample_copy();
    const std::string corrected = original.substr(0, original.size() - 4) + "_corrected.swd";
    {
        SWD doc(original, original.substr(0, original.rfind('/')) + "/vehicle_classes.conf");
        DocumentChecks checks(doc, CheckSettings{});
        checks.check_all();
        // The first ghost axle and the first two-vehicles record, and a note.
        for (const char* id : {"ghost-axle", "two-vehicles"})
            for (long long row = 0; row < static_cast<long long>(doc.length()); ++row) {
                const auto& fs = checks.findings(doc.vehicle_id(row));
                auto f = std::find_if(fs.begin(), fs.end(), [&](const Finding& x) { return x.check == id; });
                if (f == fs.end()) continue;
                apply_suggestion(doc, row, f->suggestion);
                break;
            }
        write_file_replacing(corrected, [&](const ChunkSink& sink) { doc.get_swd_generator(sink, false); });
    }
    ToolRun same = run({"diff", original, original});
    EXPECT_EQ(same.status, 0) << same.err;
    EXPECT_EQ(same.out, "");

    ToolRun r = run({"diff", original, corrected});
    EXPECT_EQ(r.status, 1) << r.err;
    EXPECT_NE(r.out.find("2023-03-06-09-47-24-395  lane 2  changed\n"
                         "  wim/naxles: 3 -> 2\n"),
              std::string::npos)
        << r.out;
    EXPECT_NE(r.out.find("  wim/cls: 140 -> 20\n"), std::string::npos);
    EXPECT_NE(r.out.find("  wim/acws/w[3]: "), std::string::npos);
    EXPECT_NE(r.out.find("2023-03-06-12-45-05-182  lane 2  divided part 1\n"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("2023-03-06-12-45-05-182  lane 2  divided part 2\n"), std::string::npos) << r.out;
    EXPECT_EQ(r.out.find("only in"), std::string::npos) << r.out;

    ToolRun jsonl = run({"diff", original, corrected, "--format", "jsonl"});
    EXPECT_EQ(jsonl.status, 1);
    EXPECT_NE(
        jsonl.out.find("{\"time\":\"2023-03-06-09-47-24-395\",\"lane\":\"2\",\"status\":\"changed\",\"part\":null,"
                       "\"changes\":[{\"path\":\"wim/naxles\",\"old\":\"3\",\"new\":\"2\"}"),
        std::string::npos)
        << jsonl.out;

    // An edited time shows as one removed and one added vehicle.
    std::string moved = read_text(original);
    moved.replace(moved.find("2023-03-06-01-08-34-880"), 23, "2023-03-06-01-08-35-880");
    const std::string moved_path = write_file("moved.swd", moved);
    ToolRun m = run({"diff", original, moved_path});
    EXPECT_EQ(m.status, 1);
    EXPECT_NE(m.out.find("2023-03-06-01-08-34-880  lane 2  only in original\n"), std::string::npos) << m.out;
    EXPECT_NE(m.out.find("2023-03-06-01-08-35-880  lane 2  only in corrected\n"), std::string::npos) << m.out;

    for (const std::vector<std::string>& args :
         std::vector<std::vector<std::string>>{{"diff", original},
                                               {"diff", original, corrected, "--format", "csv"},
                                               {"diff", original, dir_ + "none.swd"}}) {
        ToolRun bad = run(args);
        EXPECT_EQ(bad.status, 2) << args.back();
        EXPECT_NE(bad.err, "");
    }
}

// Opening equalises the planted unequal groups; a save without a single correction writes their
// means over the weights the file had. The audit shows that, unless asked to pass over it.
TEST_F(SwdtoolCheck, DiffShowsTheWeightsThatEqualisationRewrote)
{
    using namespace wimdesk;
    const std::string original = sample_copy();
    const std::string saved = original.substr(0, original.size() - 4) + "_saved.swd";
    {
        SWD doc(original, original.substr(0, original.rfind('/')) + "/vehicle_classes.conf");
        write_file_replacing(saved, [&](const ChunkSink& sink) { doc.get_swd_generator(sink, false); });
    }
    ToolRun r = run({"diff", original, saved});
    EXPECT_EQ(r.status, 1) << r.err;
    EXPECT_NE(r.out.find("2023-03-06-00-27-31-895  lane 1  changed\n"
                         "  wim/acws/w[3]: 32.64 -> 24.58\n"
                         "  wim/acws/w[4]: 16.52 -> 24.58\n"),
              std::string::npos)
        << r.out;
    // The eight vehicles whose groups opening equalised ("8 vehicles' axle weights would be
    // replaced"), and nothing but their weights.
    size_t changed = 0;
    std::istringstream lines(r.out);
    for (std::string line; std::getline(lines, line);) {
        if (line.rfind("  ", 0) == 0)
            EXPECT_EQ(line.rfind("  wim/acws/w[", 0), 0u) << line;
        else
            changed += line.size() > 9 && line.compare(line.size() - 9, 9, "  changed") == 0;
    }
    EXPECT_EQ(changed, 8u) << r.out;

    ToolRun jsonl = run({"diff", original, saved, "--format", "jsonl"});
    EXPECT_EQ(jsonl.status, 1);
    EXPECT_NE(jsonl.out.find("{\"path\":\"wim/acws/w[3]\",\"old\":\"32.64\",\"new\":\"24.58\"}"), std::string::npos)
        << jsonl.out;

    for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
             {"diff", original, saved, "--ignore-equalisation"}, {"diff", original, original}}) {
        ToolRun same = run(args);
        EXPECT_EQ(same.status, 0) << args.back() << ": " << same.err;
        EXPECT_EQ(same.out, "") << args.back();
    }
}

// Records alike node for node are passed over without reading their values; records laid out
// differently but holding the same values are no change, and a changed attribute is one.
TEST_F(SwdtoolCheck, DiffComparesValuesNotLayout)
{
    auto file = [&](const std::string& name, const std::string& first, const std::string& second) {
        return write_file(name, "<swd version=\"1\"><site><vehicles>" + first + second + "</vehicles></site></swd>");
    };
    const std::string axles = "<axgrps>11</axgrps><acws><w>6</w><w>6.5</w></acws>";
    const std::string a = "<vehicle><wim><ts>2023-03-06-10-00-00-000</ts><lane>1</lane>" + axles +
                          "<gvw>12.5</gvw></wim><anpr><lp conf=\"0.9\">AB-1</lp></anpr></vehicle>";
    const std::string b =
        "<vehicle><wim><ts>2023-03-06-10-00-01-000</ts><lane>2</lane>" + axles + "<gvw>30</gvw></wim></vehicle>";
    const std::string b_laid_out =
        "<vehicle>\n  <wim>\n    <ts>2023-03-06-10-00-01-000</ts>\n    <lane>2</lane><!-- checked -->\n"
        "    <axgrps>11</axgrps>\n    <acws><w>6</w> <w>6.5</w></acws>\n    <gvw>30</gvw>\n  </wim>\n</vehicle>";
    std::string a_conf = a;
    a_conf.replace(a_conf.find("0.9"), 3, "0.4");
    const std::string original = file("layout_a.swd", a, b);

    ToolRun same = run({"diff", original, file("layout_b.swd", a, b_laid_out)});
    EXPECT_EQ(same.status, 0) << same.err;
    EXPECT_EQ(same.out, "");

    ToolRun conf = run({"diff", original, file("layout_c.swd", a_conf, b_laid_out)});
    EXPECT_EQ(conf.status, 1) << conf.err;
    EXPECT_EQ(conf.out, "2023-03-06-10-00-00-000  lane 1  changed\n  anpr/lp/@conf: 0.9 -> 0.4\n");
}

}  // namespace
