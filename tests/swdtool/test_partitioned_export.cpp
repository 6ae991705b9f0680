// swdtool export --partition: the Hive-style data set of many inputs, its folder names, and the
// nightly run that replaces an input's own files and nothing else.
#include <sys/resource.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <regex>
#include <set>

#include "tool_run.h"

namespace {

namespace fs = std::filesystem;

// A vehicle of the given day ("2023-03-06") and lane; no day: a vehicle without a time.
std::string vehicle(const std::string& day, int lane, const std::string& more = "")
{
    std::string wim = day.empty() ? "" : "<ts>" + day + "-10-00-00-000</ts>";
    return "<vehicle><wim>" + wim + "<lane>" + std::to_string(lane) + "</lane>" + more + "</wim></vehicle>\n";
}

// An SWD file of a site (the XML text of its name; none: no name element) and its vehicles.
std::string swd(const std::string* site, const std::vector<std::string>& vehicles)
{
    std::string text = "<?xml version=\"1.0\" ?>\n<swd version=\"1\"><site>";
    if (site) text += "<name>" + *site + "</name>";
    text += "<vehicles>\n";
    for (const std::string& v : vehicles) text += v;
    return text + "</vehicles></site></swd>\n";
}

std::string swd(const std::string& site, const std::vector<std::string>& vehicles) { return swd(&site, vehicles); }

void write(const std::string& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

// Every file below `folder`, by its path relative to it, with its bytes; folders end in "/".
std::map<std::string, std::string> tree(const std::string& folder)
{
    std::map<std::string, std::string> files;
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
        const std::string name = fs::relative(entry.path(), folder).string();
        if (entry.is_directory())
            files[name + "/"] = "";
        else
            files[name] = read_text(entry.path().string());
    }
    return files;
}

std::vector<std::string> lines_of(const std::string& text)
{
    std::vector<std::string> lines;
    for (size_t start = 0; start < text.size();) {
        const size_t end = text.find('\n', start);
        lines.push_back(text.substr(start, end - start + 1));
        start = end + 1;
    }
    return lines;
}

class PartitionedExport : public SwdtoolTest {
protected:
    // swdtool with the arguments, in the test's folder, so that inputs are named as given.
    ToolRun in_folder(const std::vector<std::string>& args)
    {
        ToolLimits limits;
        limits.working_directory = folder_.path;
        return run_swdtool(args, limits);
    }
    std::string at(const std::string& name) const { return dir_ + name; }

    // The one file name the input has in every partition.
    std::string file_of(const std::map<std::string, std::string>& files, const std::string& folder)
    {
        std::string found;
        for (const auto& [name, bytes] : files)
            if (name.compare(0, folder.size(), folder) == 0 && name.back() != '/') found = name.substr(folder.size());
        return found;
    }
};

}  // namespace

// The engines decode a folder's value from percent-encoding; a value spelt any other way shows as
// the folder's spelling, and one that held "/" or ".." would lead out of the data set.
TEST_F(PartitionedExport, FolderNamesSpellTheExactSiteAndStayInsideTheDataSet)
{
    struct Case {
        const char* xml;  // the site name as the file writes it; nullptr: the file names none
        std::string folder, column;
    } cases[] = {
        {"North 1", "site=North%201", "North 1"},
        {"A/B", "site=A%2FB", "A/B"},
        {"k=v", "site=k%3Dv", "k=v"},
        {"50%", "site=50%25", "50%"},
        {"Z\xC3\xBCrich", "site=Z%C3%BCrich", "Z\xC3\xBCrich"},
        {"../../x", "site=..%2F..%2Fx", "../../x"},
        {"..", "site=..", ".."},
        {"a+b&amp;c", "site=a%2Bb%26c", "a+b&c"},
        {"tab&#9;here", "site=tab%09here", "tab\there"},
        // The engines read the null folder's name as no value, as they read the empty cell.
        {"", "site=__HIVE_DEFAULT_PARTITION__", ""},
        {nullptr, "site=__HIVE_DEFAULT_PARTITION__", ""},
        {"__HIVE_DEFAULT_PARTITION__", "site=%5F%5FHIVE%5FDEFAULT%5FPARTITION%5F%5F", "__HIVE_DEFAULT_PARTITION__"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.folder);
        fs::remove_all(at("ds"));
        const std::string site = c.xml ? c.xml : "";
        write(at("in.swd"), swd(c.xml ? &site : nullptr, {vehicle("2023-03-06", 1)}));
        ToolRun r = in_folder({"export", "in.swd", "--partition", "site,day", "-o", "ds"});
        ASSERT_EQ(r.status, 0) << r.err;

        // Nothing but the data set was written, and nothing outside it.
        const std::map<std::string, std::string> files = tree(folder_.path);
        const std::string day = "ds/" + c.folder + "/day=2023-03-06/";
        const std::string name = file_of(files, day);
        EXPECT_TRUE(std::regex_match(name, std::regex("[0-9a-f]{32}\\.csv"))) << name;
        std::set<std::string> names;
        for (const auto& [n, bytes] : files) names.insert(n);
        EXPECT_EQ(names, (std::set<std::string>{"in.swd", "ds/", "ds/" + c.folder + "/", day, day + name}));
        // The file's own site column says what the folder's name decodes to.
        EXPECT_NE(files.at(day + name).find("\n" + c.column + ",in.swd,1,"), std::string::npos) << files.at(day + name);
    }
}

// One file per input and day, holding the rows the plain export gives that day's vehicles, in
// file order; a vehicle without a time goes to the day without a value.
TEST_F(PartitionedExport, EachInputHasAFilePerDayWithThatDaysRowsInFileOrder)
{
    const std::vector<std::string> days = {"2023-03-06", "2023-03-07", "2023-03-06", "", "2023-03-08", "2023-03-07"};
    std::vector<std::string> vehicles;
    for (size_t i = 0; i < days.size(); ++i) vehicles.push_back(vehicle(days[i], int(i) + 1));
    write(at("in.swd"), swd("S", vehicles));
    for (const std::string format : {"csv", "jsonl"}) {
        SCOPED_TRACE(format);
        fs::remove_all(at("ds"));
        ToolRun plain = in_folder({"export", "in.swd", "--format", format});
        ASSERT_EQ(plain.status, 0) << plain.err;
        std::vector<std::string> lines = lines_of(plain.out);
        const std::string head = format == "csv" ? lines.front() : "";
        if (format == "csv") lines.erase(lines.begin());
        ASSERT_EQ(lines.size(), days.size());
        std::map<std::string, std::string> expected;
        for (size_t i = 0; i < days.size(); ++i) {
            std::string& file = expected["day=" + (days[i].empty() ? "__HIVE_DEFAULT_PARTITION__" : days[i])];
            if (file.empty()) file = head;
            file += lines[i];
        }

        ToolRun r = in_folder({"export", "in.swd", "--format", format, "--partition=site,day", "-o", "ds"});
        ASSERT_EQ(r.status, 0) << r.err;
        const std::map<std::string, std::string> files = tree(at("ds/site=S"));
        const std::string name = file_of(files, "day=2023-03-06/");
        ASSERT_EQ(name.substr(name.size() - format.size() - 1), "." + format);
        std::map<std::string, std::string> found;
        for (const auto& [path, bytes] : files)
            if (path.back() != '/') {
                EXPECT_EQ(fs::path(path).filename(), name) << path;
                found[fs::path(path).parent_path().string()] = bytes;
            }
        EXPECT_EQ(found, expected);
    }

    // The keys in the other order nest the other way.
    ToolRun r = in_folder({"export", "in.swd", "--partition", "day,site", "-o", "by_day"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(fs::is_directory(at("by_day/day=2023-03-08/site=S")));
    ASSERT_EQ(in_folder({"export", "in.swd", "--partition", "day", "-o", "days"}).status, 0);
    EXPECT_EQ(tree(at("days")).count("day=2023-03-07/"), 1U);
}

// Every day of an input holds its file open until all are complete: a file over more days than the
// soft limit of open files allows still exports, up to the hard limit.
TEST_F(PartitionedExport, AFileOverManyDaysNeedsNoRaisedLimitOfOpenFiles)
{
    std::vector<std::string> vehicles;
    char day[16];
    for (int month = 1; month <= 5; ++month)
        for (int d = 1; d <= 28; ++d) {
            std::snprintf(day, sizeof day, "2023-%02d-%02d", month, d);
            vehicles.push_back(vehicle(day, 1));
        }
    write(at("in.swd"), swd("S", vehicles));
    struct rlimit before {};
    ASSERT_EQ(::getrlimit(RLIMIT_NOFILE, &before), 0);
    if (before.rlim_max != RLIM_INFINITY && before.rlim_max < 256) GTEST_SKIP() << "a hard limit below 256 files";
    struct rlimit low = before;
    low.rlim_cur = 64;
    ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &low), 0);
    ToolRun r = in_folder({"export", "in.swd", "--partition", "site,day", "-o", "ds"});
    ::setrlimit(RLIMIT_NOFILE, &before);
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(tree(at("ds")).size(), 1 + 2 * vehicles.size());
}

// The nightly run: an input's files are replaced, those of partitions it no longer has removed
// (with folders left empty), and the files of other inputs stay as they are.
TEST_F(PartitionedExport, ALaterRunReplacesItsOwnFilesAndKeepsThoseOfOtherInputs)
{
    fs::create_directories(at("b"));
    write(at("a.swd"), swd("S", {vehicle("2023-03-06", 1), vehicle("2023-03-07", 1)}));
    write(at("b/a.swd"), swd("S", {vehicle("2023-03-06", 2), vehicle("2023-03-08", 2)}));
    const std::vector<std::string> both = {"export", "a.swd", "b/a.swd", "--partition", "site,day", "-o", "ds"};
    ASSERT_EQ(in_folder(both).status, 0);
    const std::map<std::string, std::string> first = tree(at("ds"));
    const std::string a = file_of(first, "site=S/day=2023-03-07/"), b = file_of(first, "site=S/day=2023-03-08/");
    ASSERT_NE(a, b);                      // named by the path as given, not by the file's name
    EXPECT_EQ(first.size(), 1 + 3 + 4U);  // site=S/, three days, four files

    // Idempotent: the same input gives the same data set.
    ASSERT_EQ(in_folder(both).status, 0);
    EXPECT_EQ(tree(at("ds")), first);

    // a.swd lost its second day and changed its first; only a.swd runs.
    write(at("a.swd"), swd("S", {vehicle("2023-03-06", 3)}));
    ToolRun r = in_folder({"export", "a.swd", "--partition", "site,day", "-o", "ds"});
    ASSERT_EQ(r.status, 0) << r.err;
    std::map<std::string, std::string> expected = first;
    expected.erase("site=S/day=2023-03-07/");
    expected.erase("site=S/day=2023-03-07/" + a);
    std::map<std::string, std::string> now = tree(at("ds"));
    EXPECT_NE(now.at("site=S/day=2023-03-06/" + a), first.at("site=S/day=2023-03-06/" + a));
    now.erase("site=S/day=2023-03-06/" + a);
    expected.erase("site=S/day=2023-03-06/" + a);
    EXPECT_EQ(now, expected);

    // A site renamed in the file's head moves the input's files; b's keep the old site's folders.
    write(at("a.swd"), swd("T", {vehicle("2023-03-06", 3)}));
    ASSERT_EQ(in_folder({"export", "a.swd", "--partition", "site,day", "-o", "ds"}).status, 0);
    now = tree(at("ds"));
    EXPECT_EQ(now.count("site=T/day=2023-03-06/" + a), 1U);
    EXPECT_EQ(now.count("site=S/day=2023-03-06/" + a), 0U);
    EXPECT_EQ(now.at("site=S/day=2023-03-06/" + b), first.at("site=S/day=2023-03-06/" + b));

    // An input without vehicles has no partitions: its files go, and the folders they leave empty.
    write(at("a.swd"), swd("T", {}));
    ASSERT_EQ(in_folder({"export", "a.swd", "--partition", "site,day", "-o", "ds"}).status, 0);
    EXPECT_EQ(tree(at("ds")).count("site=T/"), 0U);
}

// A run that fails changes nothing of the data set: the input's new files are all complete before
// any of them replaces an old one.
TEST_F(PartitionedExport, AFailedRunLeavesTheDataSetAsItWas)
{
    write(at("a.swd"), swd("S", {vehicle("2023-03-06", 1), vehicle("2023-03-07", 1)}));
    ASSERT_EQ(in_folder({"export", "a.swd", "--partition", "site,day", "-o", "ds"}).status, 0);
    const std::map<std::string, std::string> before = tree(at("ds"));

    // An unreadable vehicle.
    write(at("a.swd"), swd("S", {vehicle("2023-03-06", 2), vehicle("2023-03-08", 1, "<v>fast</v>")}));
    ToolRun bad = in_folder({"export", "a.swd", "--partition", "site,day", "-o", "ds"});
    EXPECT_EQ(bad.status, 1);
    EXPECT_NE(bad.err.find("Cannot read wim_v as a number: 'fast'"), std::string::npos) << bad.err;
    EXPECT_EQ(tree(at("ds")), before);

    // A day folder that cannot be made, met after the first day's file was begun: nothing is
    // replaced, nothing removed.
    write(at("a.swd"), swd("S", {vehicle("2023-03-06", 2), vehicle("2023-03-09", 1)}));
    write(at("ds/site=S/day=2023-03-09"), "a file where a folder goes");
    ToolRun blocked = in_folder({"export", "a.swd", "--partition", "site,day", "-o", "ds"});
    EXPECT_EQ(blocked.status, 1);
    EXPECT_NE(blocked.err.find("day=2023-03-09"), std::string::npos) << blocked.err;
    std::map<std::string, std::string> now = tree(at("ds"));
    now.erase("site=S/day=2023-03-09");
    EXPECT_EQ(now, before);

    // A data set folder that is a file.
    ToolRun into_file = in_folder({"export", "a.swd", "--partition", "site,day", "-o", "a.swd"});
    EXPECT_EQ(into_file.status, 1);
    EXPECT_NE(into_file.err.find("Cannot write the data set into a.swd: it is no folder"), std::string::npos)
        << into_file.err;
}

TEST_F(PartitionedExport, WrongPartitionArgumentsAreUsageErrors)
{
    write(at("a.swd"), swd("S", {vehicle("2023-03-06", 1)}));
    write(at("b.swd"), swd("S", {vehicle("2023-03-06", 1)}));
    struct Case {
        std::vector<std::string> args;
        std::string said;
    } cases[] = {
        {{"a.swd", "--partition", "site,day"}, "give -o DIR"},
        {{"a.swd", "--partition", "site,day", "-o", "-"}, "give -o DIR"},
        {{"a.swd", "--partition", "site,lane", "-o", "ds"}, "not \"lane\""},
        {{"a.swd", "--partition", "site,", "-o", "ds"}, "not \"\""},
        {{"a.swd", "--partition", "day,day", "-o", "ds"}, "names day twice"},
        // Both inputs would be named by the one text and replace each other's files.
        {{"a.swd", "b.swd", "--source-name", "x", "--partition", "site,day", "-o", "ds"}, "name the rows of one file"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> args = {"export"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        ToolRun r = in_folder(args);
        EXPECT_EQ(r.status, 2) << c.said;
        EXPECT_NE(r.err.find(c.said), std::string::npos) << r.err;
        EXPECT_NE(r.err.find("usage: swdtool export"), std::string::npos) << r.err;
    }
    EXPECT_FALSE(fs::exists(at("ds")));
}
