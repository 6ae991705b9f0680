// `swdtool fix`: the desk's corrections made for whole files, and the log that accounts for them.
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <sys/stat.h>

#include <map>
#include <set>
#include <sstream>

#include "tool_run.h"

namespace {

const std::string EXAMPLES = WIMDESK_EXAMPLES;

std::vector<QJsonObject> json_lines(const std::string& text)
{
    std::vector<QJsonObject> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        QJsonParseError error{};
        const QJsonDocument doc = QJsonDocument::fromJson(QByteArray::fromStdString(line), &error);
        EXPECT_EQ(error.error, QJsonParseError::NoError) << line;
        lines.push_back(doc.object());
    }
    return lines;
}

std::string text(const QJsonValue& v) { return v.toString().toStdString(); }

class SwdtoolFix : public SwdtoolTest {
protected:
    // A folder of the test's own with `swd` and the sample's catalogue beside it.
    std::string folder_with(const std::string& name, const std::string& swd)
    {
        const std::string folder = dir_ + "f" + std::to_string(counter_++);
        mkdir(folder.c_str(), 0700);
        std::ofstream(folder + "/" + name, std::ios::binary) << swd;
        std::ofstream(folder + "/vehicle_classes.conf", std::ios::binary)
            << read_text(EXAMPLES + "/vehicle_classes.conf");
        return folder;
    }
};

std::string file_of(const std::vector<std::string>& vehicles)
{
    std::string s = "<?xml version=\"1.0\" ?>\n<swd version=\"1\">\n  <site>\n    <name>Fix site</name>\n"
                    "    <vehicles>\n";
    for (const std::string& v : vehicles) s += "      " + v + "\n";
    return s + "    </vehicles>\n  </site>\n</swd>\n";
}

// A vehicle as stored: weights in kN, distances in m.
std::string vehicle(const std::string& ts, const std::string& cls, const std::string& gvw,
                    const std::vector<std::string>& weights, const std::vector<std::string>& distances)
{
    std::string v = "<vehicle><wim><ts>" + ts + "</ts><lane>1</lane><naxles>" + std::to_string(weights.size()) +
                    "</naxles><cls>" + cls + "</cls><axgrps>" + std::string(weights.size(), '1') +
                    "</axgrps><v>30</v><gvw>" + gvw + "</gvw><acws>";
    for (const std::string& w : weights) v += "<w>" + w + "</w>";
    v += "</acws><ads>";
    for (const std::string& d : distances) v += "<d>" + d + "</d>";
    return v + "</ads></wim></vehicle>";
}

std::string car(const std::string& ts, const std::string& gvw, const std::string& w1, const std::string& w2)
{
    return vehicle(ts, "20", gvw, {w1, w2}, {"2.60"});
}

TEST_F(SwdtoolFix, LogsEachVehicleWithTheDesksTextItsValuesAndWhereItWent)
{
    const std::vector<std::string> vehicles = {
        car("2023-03-06-00-00-01-000", "20.00", "10.00", "10.00"),
        // gross weight off the sum: corrected
        car("2023-03-06-00-00-02-000", "30.00", "10.00", "10.00"),
        // a light axle at each end, equally light: two ghost candidates, for the desk
        vehicle("2023-03-06-00-00-03-000", "140", "11.00", {"1.00", "9.00", "1.00"}, {"2.60", "2.60"}),
    };
    const std::string folder = folder_with("in.swd", file_of(vehicles));
    ToolRun r = run({"fix", folder + "/in.swd", "--only", "gvw-sum,ghost-axle", "-o", folder + "/out.swd", "--log",
                     folder + "/log.jsonl"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.err.find("in.swd: 3 vehicles, 1 corrected, 0 equalised, 1 for the desk, 0 kept"), std::string::npos)
        << r.err;
    const auto log = json_lines(read_text(folder + "/log.jsonl"));
    ASSERT_EQ(log.size(), 2u);

    const QJsonObject& gvw = log[0];
    EXPECT_EQ(gvw["position"].toInt(), 2);
    EXPECT_EQ(text(gvw["site"]), "Fix site");
    EXPECT_EQ(text(gvw["source_file"]), folder + "/in.swd");
    EXPECT_EQ(text(gvw["time"]), "2023-03-06-00-00-02-000");
    EXPECT_EQ(text(gvw["check"]), "gvw-sum");
    EXPECT_EQ(text(gvw["correction"]), "Set the gross weight to 2.04 t");
    EXPECT_EQ(text(gvw["result"]), "corrected");
    EXPECT_EQ(text(gvw["original"]), vehicles[1]);
    ASSERT_EQ(gvw["changed"].toArray().size(), 1);
    const QJsonObject change = gvw["changed"].toArray()[0].toObject();
    EXPECT_EQ(text(change["field"]), "wim/gvw");
    EXPECT_EQ(text(change["before"]), "30.00");
    EXPECT_EQ(gvw["output_positions"].toArray(), QJsonArray{2});

    const QJsonObject& ghost = log[1];
    EXPECT_EQ(ghost["position"].toInt(), 3);
    EXPECT_EQ(text(ghost["result"]), "for the desk");
    EXPECT_TRUE(ghost["changed"].toArray().isEmpty());
    EXPECT_EQ(text(ghost["findings"].toArray()[0].toObject()["check"]), "ghost-axle");

    // The output holds the correction and nothing else: the other records keep their bytes.
    const std::string out = read_text(folder + "/out.swd");
    EXPECT_NE(out.find(vehicles[0]), std::string::npos);
    EXPECT_NE(out.find(vehicles[2]), std::string::npos);
    EXPECT_EQ(out.find(vehicles[1]), std::string::npos);
}

TEST_F(SwdtoolFix, KeepsTheVehicleAsItWasWhenTheCorrectionBringsANewFinding)
{
    // Setting the gross weight to the sum puts the car over its class's permitted gross weight.
    const std::string folder =
        folder_with("in.swd", file_of({car("2023-03-06-00-00-01-000", "10.00", "400.00", "400.00")}));
    ToolRun r = run({"fix", folder + "/in.swd", "--only", "gvw-sum,overload", "--dry-run", "--log", "-"});
    ASSERT_EQ(r.status, 0) << r.err;
    const auto log = json_lines(r.out);
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(text(log[0]["result"]), "kept: the correction brings a finding of overload");
    EXPECT_TRUE(log[0]["changed"].toArray().isEmpty());
}

TEST_F(SwdtoolFix, RefusesAmbiguousTargetsAndGoesOnPastABrokenFile)
{
    const std::string folder =
        folder_with("a.swd", file_of({car("2023-03-06-00-00-02-000", "30.00", "10.00", "10.00")}));
    const std::string a = folder + "/a.swd";
    const std::string before = read_text(a);
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"fix", a, "--only", "gvw-sum", "--log", "-"},
          {"fix", a, "--only", "gvw-sum", "--log", "-", "-o", folder + "/x.swd", "--in-place"},
          {"fix", a, "--only", "no-such-check", "--log", "-", "--in-place"},
          {"fix", a, "--only", "gvw-sum", "--in-place"}}) {
        ToolRun r = run(args);
        EXPECT_EQ(r.status, 2) << args.back() << r.err;
    }
    EXPECT_EQ(read_text(a), before);

    // A file that cannot be read is named; the good one is corrected in place and logged.
    std::ofstream(folder + "/broken.swd") << "<swd><site>";
    ToolRun r = run({"fix", folder + "/broken.swd", a, "--only", "gvw-sum", "--in-place", "--log",
                     folder + "/log.jsonl", "--format", "json"});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("broken.swd"), std::string::npos) << r.err;
    EXPECT_NE(read_text(a), before);
    EXPECT_EQ(json_lines(read_text(folder + "/log.jsonl")).size(), 1u);
    const auto summary = json_lines(r.out);
    ASSERT_EQ(summary.size(), 1u);
    EXPECT_EQ(summary[0]["corrected"].toInt(), 1);
}

// Generated traffic with its ground truth: the planted faults of the listed kinds are corrected,
// no clean record is touched, a second run finds nothing to do, and diff sees exactly what the
// log says changed.
TEST_F(SwdtoolFix, CorrectsThePlantedFaultsOfGeneratedTrafficAndAccountsForEveryChange)
{
    const std::string folder = dir_ + "generated";
    mkdir(folder.c_str(), 0700);
    const std::string in = folder + "/in.swd", out = folder + "/out.swd";
    ToolRun g = run({"generate", "--vehicles", "20000", "--seed", "7", "--gvw-faults", "0.02", "--truth",
                     folder + "/truth.csv", "-o", in});
    ASSERT_EQ(g.status, 0) << g.err;
    ToolRun r =
        run({"fix", in, "--only", "ghost-axle,two-vehicles,gvw-sum", "-o", out, "--log", folder + "/log.jsonl", "-q"});
    ASSERT_EQ(r.status, 0) << r.err;

    std::map<int, std::string> truth;
    std::istringstream t(read_text(folder + "/truth.csv"));
    std::string line;
    std::getline(t, line);
    EXPECT_EQ(line, "position,fault");
    while (std::getline(t, line)) truth[std::stoi(line)] = line.substr(line.find(',') + 1);
    ASSERT_EQ(truth.size(), 20000u) << "one line per record";

    std::map<int, QJsonObject> by_position;
    std::set<std::pair<std::string, std::string>> changed;  // (time, lane)
    for (const QJsonObject& o : json_lines(read_text(folder + "/log.jsonl"))) {
        by_position[o["position"].toInt()] = o;
        if (text(o["result"]) == "corrected" || o["equalised"].toBool())
            changed.insert({text(o["time"]), text(o["lane"])});
    }
    std::map<std::string, std::pair<int, int>> planted;  // fault: (corrected, all)
    for (const auto& [position, fault] : truth) {
        auto it = by_position.find(position);
        const bool corrected = it != by_position.end() && text(it->second["result"]) == "corrected";
        if (fault == "none") {
            EXPECT_FALSE(corrected) << "clean record " << position << " was changed";
            continue;
        }
        planted[fault].second += 1;
        planted[fault].first += corrected;
    }
    for (const char* fault : {"ghost-axle", "two-vehicles", "gvw-sum"}) {
        const auto [corrected, all] = planted[fault];
        ASSERT_GT(all, 0) << fault;
        EXPECT_GE(corrected * 100, all * 95) << fault << ": " << corrected << " of " << all;
    }

    ToolRun again = run({"fix", out, "--only", "ghost-axle,two-vehicles,gvw-sum", "--dry-run", "--log", "-", "-q"});
    ASSERT_EQ(again.status, 0) << again.err;
    for (const QJsonObject& o : json_lines(again.out))
        EXPECT_NE(text(o["result"]), "corrected") << o["position"].toInt();

    ToolRun diff = run({"diff", in, out, "--format", "jsonl"});
    ASSERT_EQ(diff.status, 1) << diff.err;
    std::set<std::pair<std::string, std::string>> differing;
    for (const QJsonObject& o : json_lines(diff.out)) differing.insert({text(o["time"]), text(o["lane"])});
    EXPECT_EQ(differing, changed);
}

}  // namespace
