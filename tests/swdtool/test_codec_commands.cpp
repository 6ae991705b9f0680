// swdtool convert, export and generate as a user runs them: output formats, exit status and
// what is left on disk when they fail.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <set>

#include "codec_test_support.h"
#include "special_files.h"
#include "swd.h"
#include "swdtool_run.h"

using namespace wimdesk::testing;

namespace {

// The arguments, separated by spaces, as a user types them; `limits` as in run_swdtool.
ToolRun swdtool(const std::string& args, const ScratchFolder&, const ToolLimits& limits = {})
{
    std::vector<std::string> words;
    for (size_t start = 0; start < args.size();) {
        size_t space = args.find(' ', start);
        if (space == std::string::npos) space = args.size();
        if (space > start) words.push_back(args.substr(start, space - start));
        start = space + 1;
    }
    return run_swdtool(words, limits);
}

const std::string FIXTURES = std::string(WIMDESK_FIXTURES) + "/codec/";

}  // namespace

// A FIFO or a device node gets the stream written into it and stays what it was; "-" is the
// standard output. Replacing them would leave a regular file where a pipe or /dev/null was.
TEST(SwdtoolOutput, AFifoADeviceAndTheStandardOutputTakeTheStream)
{
    ScratchFolder folder;
    const std::string in = FIXTURES + "export.swd";
    const std::string named = " --source-name export.swd";  // as the fixture was exported
    ASSERT_EQ(swdtool("convert " + in + " " + folder.file("converted.swd"), folder).status, 0);
    const std::string converted = read_text(folder.file("converted.swd"));
    const std::string csv = read_text(FIXTURES + "export.csv");

    const std::string fifo = folder.file("pipe");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    // Open for reading first, so that the writer's open does not wait; both outputs fit the pipe.
    const int reader = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    ASSERT_GE(reader, 0);
    struct Case {
        std::string args, expected;
    } cases[] = {
        {"export " + in + named + " -o " + fifo, csv},
        {"convert " + in + " " + fifo, converted},
        {"convert " + in + " " + fifo + " --sequential", converted},
    };
    for (const Case& c : cases) {
        ToolRun r = swdtool(c.args, folder);
        EXPECT_EQ(r.status, 0) << c.args << ": " << r.err;
        EXPECT_EQ(drain(reader), c.expected) << c.args;
        EXPECT_EQ(kind_of(fifo), S_IFIFO) << c.args;
    }
    ::close(reader);

    ToolRun out = swdtool("export " + in + named + " -o -", folder);
    EXPECT_EQ(out.status, 0) << out.err;
    EXPECT_EQ(out.out, csv);
    for (const char* option : {"", " --sequential"}) {
        ToolRun convert = swdtool("convert " + in + " -" + option, folder);
        EXPECT_EQ(convert.status, 0) << convert.err;
        EXPECT_EQ(convert.out, converted) << option;
    }

    // A node like /dev/null of the test's own (only root may make one).
    const std::string null = folder.file("null");
    if (::mknod(null.c_str(), S_IFCHR | 0666, makedev(1, 3)) == 0) {
        EXPECT_EQ(swdtool("export " + in + " --format jsonl -o " + null, folder).status, 0);
        EXPECT_EQ(swdtool("convert " + in + " " + null, folder).status, 0);
        EXPECT_EQ(kind_of(null), S_IFCHR);
    }
    std::set<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(folder.path)) names.insert(e.path().filename().string());
    EXPECT_EQ(names, (std::set<std::string>{"converted.swd", "pipe", "null"})) << "nothing else is left behind";
}

// A file whose vehicles each hold an element of their own: each goes to its row's extra cell,
// and the rows keep the table's width, so what is held at once stays flat.
TEST(SwdtoolExport, MemoryStaysFlatWhenEveryVehicleAddsAnElement)
{
    ScratchFolder folder;
    constexpr int VEHICLES = 3500;
    std::vector<std::string> vehicles;
    for (int i = 0; i < VEHICLES; ++i) {
        const std::string tag = "e" + std::to_string(i);
        vehicles.push_back("<vehicle><wim><lane>1</lane><" + tag + ">1</");
        vehicles.back() += tag + "></wim></vehicle>";
    }
    write_text(folder.file("wide.swd"), swd_text(vehicles));
    ToolLimits limits;
    // Under the address sanitizer, freed memory waits in a quarantine (256 MB by default) and
    // counts as held.
    const char* asan = std::getenv("ASAN_OPTIONS");
    limits.environment = {{"ASAN_OPTIONS", std::string(asan ? asan : "") + ":quarantine_size_mb=8"}};
    ToolRun r = swdtool("export " + folder.file("wide.swd") + " --format jsonl -q -o " + folder.file("wide.jsonl"),
                        folder, limits);
    ASSERT_EQ(r.status, 0) << r.err.substr(0, 500);
    const std::string out = read_text(folder.file("wide.jsonl"));
    EXPECT_LT(out.size(), size_t(VEHICLES) * 4096) << "rows as wide as the file is long";
    EXPECT_NE(out.find("\"position\":3500,"), std::string::npos);
    EXPECT_NE(out.find("\"extra\":\"{\\\"wim_e3499\\\":\\\"<e3499>1</e3499>\\\"}\"}\n"), std::string::npos)
        << out.substr(out.size() - 300);
    // Rows held at the width of the file took gigabytes here; the sanitizers' own share is near 128 MB.
    EXPECT_LT(r.peak_kb, 256 * 1024) << "for " << out.size() << " bytes written";
}

TEST(SwdtoolExport, WritesTheDocumentedCsvAndJsonLines)
{
    ScratchFolder folder;
    ToolLimits in_fixtures;  // so that source_file is the name the fixtures hold
    in_fixtures.working_directory = FIXTURES;
    ToolRun csv = swdtool("export export.swd", folder, in_fixtures);
    EXPECT_EQ(csv.status, 0);
    EXPECT_EQ(csv.out, read_text(FIXTURES + "export.csv"));
    EXPECT_EQ(csv.err, "UNKNOWN TAG IN WIM: probe\n");

    ToolRun json = swdtool("export export.swd --format jsonl -o " + folder.file("out.jsonl"), folder, in_fixtures);
    EXPECT_EQ(json.status, 0);
    EXPECT_EQ(json.out, "");
    EXPECT_EQ(read_text(folder.file("out.jsonl")), read_text(FIXTURES + "export.jsonl"));
}

TEST(SwdtoolExport, AFailureLeavesTheOutputAsItWas)
{
    ScratchFolder folder;
    write_text(folder.file("bad.swd"),
               swd_text({"<vehicle><wim><lane>1</lane></wim></vehicle>", "<vehicle><wim><v>fast</v></wim></vehicle>"}));
    write_text(folder.file("out.csv"), "precious");
    ToolRun run = swdtool("export " + folder.file("bad.swd") + " -o " + folder.file("out.csv"), folder);
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find("Vehicle 2 (byte "), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("Cannot read wim_v as a number: 'fast'"), std::string::npos) << run.err;
    EXPECT_EQ(read_text(folder.file("out.csv")), "precious");

    EXPECT_EQ(swdtool("export " + folder.file("bad.swd") + " --format xml", folder).status, 2);
}

namespace {

std::vector<std::string> lines_of(const std::string& text)
{
    std::vector<std::string> lines;
    for (size_t start = 0; start < text.size();) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        lines.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return lines;
}

// The fields of a CSV line as written, quotes kept.
std::vector<std::string> csv_fields(const std::string& line)
{
    std::vector<std::string> fields(1);
    bool quoted = false;
    for (char c : line) {
        if (c == '"') quoted = !quoted;
        if (c == ',' && !quoted)
            fields.emplace_back();
        else
            fields.back() += c;
    }
    return fields;
}

size_t column_of(const std::vector<std::string>& head, const std::string& name)
{
    for (size_t c = 0; c < head.size(); ++c)
        if (head[c] == name) return c;
    ADD_FAILURE() << "no column " << name;
    return 0;
}

// The JSON text of a member of an exported line: every line has every column in the head's order.
std::string json_member(const std::string& line, const std::vector<std::string>& head, const std::string& name)
{
    const size_t c = column_of(head, name);
    const std::string open = "\"" + name + "\":";
    const size_t from = line.find(open) + open.size();
    const size_t to = c + 1 < head.size() ? line.find(",\"" + head[c + 1] + "\":", from) : line.rfind('}');
    return line.substr(from, to - from);
}

}  // namespace

// The columns are fixed: files whose keys come in other orders, late or not at all give the same
// head, and each value stands in its key's column.
TEST(SwdtoolExport, EveryFileHasTheSameColumns)
{
    ScratchFolder folder;
    std::vector<std::string> lines(3000, "<vehicle><wim><lane>1</lane></wim></vehicle>");
    // The rows are written batch by batch; a key first seen late still has its column from the start.
    lines[2899] = "<vehicle><wim><lane>2</lane></wim><other><pb><note>late</note></pb></other></vehicle>";
    write_text(folder.file("late.swd"), swd_text(lines));
    write_text(folder.file("reordered.swd"),
               swd_text({"<vehicle><other><pb><note>first</note></pb></other><anpr><lp>X</lp></anpr>"
                         "<wim><gvw>10</gvw><lane>3</lane></wim></vehicle>"}));
    write_text(folder.file("empty.swd"), swd_text({}));
    ToolLimits here;
    here.working_directory = folder.path;
    std::vector<std::string> heads;
    std::map<std::string, std::vector<std::string>> rows;
    for (const char* name : {"late.swd", "reordered.swd", "empty.swd"}) {
        ToolRun csv = swdtool(std::string("export ") + name, folder, here);
        ASSERT_EQ(csv.status, 0) << csv.err;
        rows[name] = lines_of(csv.out);
        heads.push_back(rows[name].at(0));
    }
    EXPECT_EQ(heads[1], heads[0]);
    EXPECT_EQ(heads[2], heads[0]);
    const std::vector<std::string> head = csv_fields(heads[0]);
    ASSERT_GE(head.size(), 4u);
    EXPECT_EQ(std::vector<std::string>(head.begin(), head.begin() + 4),
              (std::vector<std::string>{"site", "source_file", "position", "part"}));
    EXPECT_EQ(head.back(), "extra");
    EXPECT_EQ(rows["empty.swd"].size(), 1u);

    const size_t note = column_of(head, "other_pb_note"), lane = column_of(head, "wim_lane");
    ASSERT_EQ(rows["late.swd"].size(), 3001u);
    for (size_t i = 1; i <= 3000; ++i) {
        const std::vector<std::string> f = csv_fields(rows["late.swd"][i]);
        ASSERT_EQ(f.size(), head.size()) << i;
        EXPECT_EQ(f[1] + " " + f[2] + " " + f[3], "late.swd " + std::to_string(i) + " ");
        EXPECT_EQ(f[lane] + f[note], i == 2900 ? "2late" : "1") << i;
    }
    const std::vector<std::string> r = csv_fields(rows["reordered.swd"].at(1));
    EXPECT_EQ(r[lane] + " " + r[column_of(head, "wim_gvw")] + " " + r[column_of(head, "anpr_lp")] + " " + r[note],
              "3 10 X first");

    ToolRun json = swdtool("export late.swd --format jsonl", folder, here);
    ASSERT_EQ(json.status, 0) << json.err;
    const std::vector<std::string> objects = lines_of(json.out);
    ASSERT_EQ(objects.size(), 3000u);
    std::string names;  // the members of a line, in order
    for (size_t at = 0; (at = objects[0].find("\":", at)) != std::string::npos; ++at) {
        const size_t open = objects[0].rfind('"', at - 1);
        names += (names.empty() ? "" : ",") + objects[0].substr(open + 1, at - open - 1);
    }
    EXPECT_EQ(names, heads[0]);
    EXPECT_EQ(json_member(objects[2899], head, "other_pb_note"), "\"late\"");
    EXPECT_EQ(json_member(objects[2898], head, "other_pb_note"), "null");
    EXPECT_EQ(json_member(objects[2898], head, "position"), "2899");
}

// Each cell as the file stores it: numbers unrounded, texts that are no number as text, the ISO
// twin of a time with a blank, elements outside the columns in extra, never dropped.
TEST(SwdtoolExport, CellsKeepTheStoredTexts)
{
    struct Case {
        std::string vehicle, column, csv, json;
    } cases[] = {
        {"<wim><gvw>1234.5678</gvw></wim>", "wim_gvw", "1234.5678", "1234.5678"},
        {"<wim><gvw>98.100</gvw></wim>", "wim_gvw", "98.100", "98.100"},
        {"<wim><gvw>inf</gvw></wim>", "wim_gvw", "inf", "\"inf\""},
        {"<wim><lane> 12 </lane></wim>", "wim_lane", " 12 ", "\" 12 \""},
        {"<wim><lane>3</lane></wim>", "wim_lane", "3", "3"},
        {"<wim><v>+25</v></wim>", "wim_v", "+25", "\"+25\""},
        {"<wim><acws><w>61.25</w><w>1e3</w><w> 7</w></acws></wim>", "wim_acws", "61.25;1e3; 7", "[61.25,1e3,\" 7\"]"},
        {"<wim><tyretype><t>2</t><t>02</t></tyretype></wim>", "wim_tyretype", "2;02", "[2,\"02\"]"},
        {"<wim><vol><max>392.000</max><over>0.5</over></vol></wim>", "wim_vol_max", "392.000", "392.000"},
        {"<wim><aol><axgrp><list>1</list><max>100.10</max><over>0</over></axgrp></aol></wim>", "wim_aol_max", "100.10",
         "[100.10]"},
        {"<anpr><confidence>0.87500</confidence></anpr>", "anpr_confidence", "0.87500", "0.87500"},
        {"<wim><ts>2023-03-06-00-08-02-995</ts></wim>", "wim_ts__iso", "2023-03-06 00:08:02.995",
         "\"2023-03-06 00:08:02.995\""},
        {"<lwh><ts>2023-03-06-23-59-59-5</ts></lwh>", "lwh_ts__iso", "2023-03-06 23:59:59.500",
         "\"2023-03-06 23:59:59.500\""},
        {"<wim><lane>1</lane><probe a=\"1\">x</probe></wim>", "extra",
         "\"{\"\"wim_probe\"\":\"\"<probe a=\\\"\"1\\\"\">x</probe>\"\"}\"",
         "\"{\\\"wim_probe\\\":\\\"<probe a=\\\\\\\"1\\\\\\\">x</probe>\\\"}\""},
        {"<zz>1</zz><other><pb><flag>y</flag></pb><oo/></other>", "extra",
         "\"{\"\"zz\"\":\"\"<zz>1</zz>\"\",\"\"other_pb_flag\"\":\"\"<flag>y</flag>\"\",\"\"other_oo\"\":\"\"<oo/"
         ">\"\"}\"",
         "\"{\\\"zz\\\":\\\"<zz>1</zz>\\\",\\\"other_pb_flag\\\":\\\"<flag>y</flag>\\\",\\\"other_oo\\\":\\\"<oo/"
         ">\\\"}\""},
        {"<wim><lane>1</lane></wim>", "extra", "", "null"},
    };
    ScratchFolder folder;
    for (const Case& c : cases) {
        write_text(folder.file("one.swd"), swd_text({"<vehicle>" + c.vehicle + "</vehicle>"}));
        ToolRun csv = swdtool("export -q " + folder.file("one.swd"), folder);
        ToolRun json = swdtool("export -q --format jsonl " + folder.file("one.swd"), folder);
        ASSERT_EQ(csv.status + json.status, 0) << c.vehicle << csv.err << json.err;
        const std::vector<std::string> lines = lines_of(csv.out);
        ASSERT_EQ(lines.size(), 2u) << c.vehicle;
        const std::vector<std::string> head = csv_fields(lines[0]);
        EXPECT_EQ(csv_fields(lines[1]).at(column_of(head, c.column)), c.csv) << c.vehicle;
        EXPECT_EQ(json_member(json.out, head, c.column), c.json) << c.vehicle;
    }
}

// The identity columns: the site of the file's head, the path as given or the name asked for,
// and the position counted in the file or taken from a side list (the window's export of the
// vehicles it shows gives those of the file it opened).
TEST(SwdtoolExport, TheIdentityColumnsNameTheFileAndThePosition)
{
    ScratchFolder folder;
    write_text(folder.file("three.swd"),
               swd_text({"<vehicle><wim><lane>1</lane></wim></vehicle>", "<vehicle><wim><lane>2</lane></wim></vehicle>",
                         "<vehicle><wim><lane>3</lane></wim></vehicle>"},
                        "North, lane 1"));
    write_text(folder.file("positions"), "4\n\n17\t2\n");  // the last: part 2 of a division
    struct Case {
        std::vector<std::string> options;
        std::string format, expected;
    } cases[] = {
        {{}, "csv", "\"North, lane 1\",three.swd,1,|\"North, lane 1\",three.swd,2,|\"North, lane 1\",three.swd,3,"},
        {{"--source-name=day 1.swd"},
         "csv",
         "\"North, lane 1\",day 1.swd,1,|\"North, lane 1\",day 1.swd,2,|\"North, lane 1\",day 1.swd,3,"},
        {{"--positions", "positions", "--source-name", "a,b"},
         "csv",
         "\"North, lane 1\",\"a,b\",4,|\"North, lane 1\",\"a,b\",,|\"North, lane 1\",\"a,b\",17,2"},
        {{"--positions", "positions"},
         "jsonl",
         "{\"site\":\"North, lane 1\",\"source_file\":\"three.swd\",\"position\":4,\"part\":null|"
         "{\"site\":\"North, lane 1\",\"source_file\":\"three.swd\",\"position\":null,\"part\":null|"
         "{\"site\":\"North, lane 1\",\"source_file\":\"three.swd\",\"position\":17,\"part\":2"},
    };
    ToolLimits here;
    here.working_directory = folder.path;
    for (const Case& c : cases) {
        std::vector<std::string> args = {"export", "three.swd", "--format", c.format};
        args.insert(args.end(), c.options.begin(), c.options.end());
        ToolRun r = run_swdtool(args, here);
        ASSERT_EQ(r.status, 0) << c.format << r.err;
        std::string got;
        for (const std::string& line : lines_of(r.out)) {
            if (line.rfind("site,", 0) == 0) continue;
            std::vector<std::string> f = csv_fields(line);
            f.resize(std::max<size_t>(f.size(), 4));
            const std::string identity = c.format == "csv" ? f[0] + "," + f[1] + "," + f[2] + "," + f[3]
                                                           : line.substr(0, line.find(",\"wim_ts\""));
            got += (got.empty() ? "" : "|") + identity;
        }
        EXPECT_EQ(got, c.expected) << args.back();
    }
    write_text(folder.file("two"), "1\n2\n");
    ToolRun short_list = run_swdtool({"export", "three.swd", "--positions", "two"}, here);
    EXPECT_EQ(short_list.status, 1);
    EXPECT_NE(short_list.err.find("The positions two give 2 lines for 3 vehicles"), std::string::npos)
        << short_list.err;
}

TEST(SwdtoolConvert, BothReadersReproduceTheWritersOwnFile)
{
    ScratchFolder folder;
    std::string sample = std::string(WIMDESK_EXAMPLES) + "/sample.swd";
    ASSERT_EQ(swdtool("convert " + sample + " " + folder.file("a.swd"), folder).status, 0);
    ASSERT_EQ(swdtool("convert --sequential " + sample + " " + folder.file("b.swd"), folder).status, 0);
    EXPECT_EQ(read_text(folder.file("a.swd")), read_text(sample));
    EXPECT_EQ(read_text(folder.file("b.swd")), read_text(sample));
}

TEST(SwdtoolConvert, AFailureCreatesNothingAndChangesNothing)
{
    ScratchFolder folder;
    write_text(folder.file("bad.swd"), swd_text({"<vehicle><wim><ts>2021-02-30-00-00-00-0</ts></wim></vehicle>"}));
    for (const char* mode : {"", " --sequential"}) {
        ToolRun run = swdtool("convert " + folder.file("bad.swd") + " " + folder.file("new.swd") + mode, folder);
        EXPECT_EQ(run.status, 1);
        EXPECT_EQ(run.err.find("Vehicle 1 (byte "), 0u) << run.err;
        EXPECT_NE(run.err.find("): Cannot read wim_ts as a timestamp: '2021-02-30-00-00-00-0'"), std::string::npos);
        EXPECT_FALSE(std::ifstream(folder.file("new.swd")).good());
    }
    write_text(folder.file("old.swd"), "precious");
    EXPECT_EQ(swdtool("convert " + folder.file("bad.swd") + " " + folder.file("old.swd"), folder).status, 1);
    EXPECT_EQ(read_text(folder.file("old.swd")), "precious");

    write_text(folder.file("noname.swd"), "<swd><site><vehicles/></site></swd>");
    ToolRun run = swdtool("convert " + folder.file("noname.swd") + " " + folder.file("new.swd"), folder);
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, "Cannot find the 'name' tag in the xml\n");
}

// An element of its own inside vehicle goes back into the vehicle, after its sections; one whose
// name the record gives to a section's element refuses the file, naming vehicle and element.
TEST(SwdtoolConvert, KeepsAVehiclesOwnElementsOrRefusesTheFile)
{
    ScratchFolder folder;
    const std::string kept = "<vehicle><extra a=\"1\">x</extra> <wim><lane>2</lane></wim><extra>y</extra></vehicle>";
    write_text(folder.file("kept.swd"), swd_text({"<vehicle><wim><lane>1</lane></wim></vehicle>", kept}));
    const std::string written = "<vehicle><wim><lane>2</lane></wim><extra a=\"1\">x</extra> <extra>y</extra></vehicle>";
    for (const char* mode : {"", " --sequential"}) {
        SCOPED_TRACE(mode);
        ToolRun run = swdtool("convert " + folder.file("kept.swd") + " " + folder.file("a.swd") + mode, folder);
        EXPECT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(run.err, "UNKNOWN TAG IN ROOT: extra (2 times, the first in vehicle 2)\n");
        EXPECT_EQ(read_text(folder.file("a.swd")), swd_text({"<vehicle><wim><lane>1</lane></wim></vehicle>", written}));
        ASSERT_EQ(swdtool("convert " + folder.file("a.swd") + " " + folder.file("b.swd") + mode, folder).status, 0);
        EXPECT_EQ(read_text(folder.file("b.swd")), read_text(folder.file("a.swd")));
    }

    write_text(folder.file("clash.swd"),
               swd_text({"<vehicle><wim><lane>1</lane></wim></vehicle>", kept,
                         "<vehicle><wim><lane>3</lane></wim><wim_lane>9</wim_lane></vehicle>"}));
    const std::string because = "Cannot keep the element 'wim_lane' directly inside vehicle: its name is a key of the "
                                "wim section";
    for (const char* mode : {"", " --sequential"}) {
        SCOPED_TRACE(mode);
        ToolRun run = swdtool("convert " + folder.file("clash.swd") + " " + folder.file("new.swd") + mode, folder);
        EXPECT_EQ(run.status, 1);
        EXPECT_NE(run.err.find("Vehicle 3 (byte "), std::string::npos) << run.err;
        EXPECT_NE(run.err.find("): " + because + "\n"), std::string::npos) << run.err;
        EXPECT_FALSE(std::ifstream(folder.file("new.swd")).good());
    }
    ToolRun exported = swdtool("export " + folder.file("clash.swd"), folder);
    EXPECT_EQ(exported.status, 1);
    EXPECT_NE(exported.err.find(because), std::string::npos) << exported.err;
}

// The name of the converted file reads as the name of the original, whatever line ends and
// references it holds; the written form keeps each line break a reference, so the head keeps its lines.
TEST(SwdtoolConvert, TheSiteNameSurvivesExactly)
{
    ScratchFolder folder;
    struct Case {
        const char* name;     // as it stands in the original
        const char* written;  // as convert writes it
    };
    const Case cases[] = {
        {"A&#13;B", "A&#13;B"},
        {"A\rB", "A&#10;B"},
        {"A\r\nB", "A&#10;B"},
        {"A&#13;&#10;B\r", "A&#13;&#10;B&#10;"},
        {"A\tB", "A\tB"},
        {"Br\xC3\xBC"
         "cke &#8364; &lt;1&gt;",
         "Br\xC3\xBC"
         "cke \xE2\x82\xAC &lt;1&gt;"},
        {"<![CDATA[a\r\n&b]]>", "a&#10;&amp;b"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string in = folder.file("in.swd"), out = folder.file("out.swd");
        write_text(in, swd_text({"<vehicle><wim><lane>1</lane></wim></vehicle>"}, c.name));
        ToolRun run = swdtool("convert " + in + " " + out, folder);
        ASSERT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(read_text(out), swd_text({"<vehicle><wim><lane>1</lane></wim></vehicle>"}, c.written));
        EXPECT_EQ(wimdesk::get_site_name(out), wimdesk::get_site_name(in));
    }
}

// A vehicle of a hundred thousand attributes or elements takes a small fraction of the
// processor time allowed: libxml2 compares each attribute of a start tag with every one before
// it (12 s for these), so such a vehicle is refused before it is parsed; a record finds each of
// its keys without a search through all the others (9 s before).
TEST(SwdtoolConvert, AHostileVehicleTakesLittleWork)
{
    ScratchFolder folder;
    std::string attributes = "<probe", elements;
    for (int i = 0; i < 100000; ++i) {
        attributes += " a" + std::to_string(i) + "=\"" + std::to_string(i) + "\"";
        elements += "<p" + std::to_string(i) + "/>";
    }
    struct Case {
        const char* what;
        std::string vehicle;
        int status;
        std::string message;  // of a refusal
    };
    const Case cases[] = {
        {"attributes", "<vehicle><wim><lane>2</lane>" + attributes + "/></wim></vehicle>", 1,
         "): Cannot parse vehicle XML: the element 'probe' has more than 1000 attributes\n"},
        {"elements", "<vehicle><wim><lane>2</lane>" + elements + "</wim>" + elements + "</vehicle>", 0, ""},
    };
    ToolLimits limits;
    limits.cpu_seconds = 20;
    for (const Case& c : cases) {
        write_text(folder.file("in.swd"), swd_text({"<vehicle><wim><lane>1</lane></wim></vehicle>", c.vehicle}));
        for (const char* mode : {"", " --sequential"}) {
            SCOPED_TRACE(std::string(c.what) + mode);
            const std::string out = folder.file("out.swd");
            ToolRun run = swdtool("convert " + folder.file("in.swd") + " " + out + mode, folder, limits);
            ASSERT_EQ(run.status, c.status) << "-1: ended by the processor time limit";
            if (c.status != 0) {
                EXPECT_EQ(run.err.find("Vehicle 2 (byte "), 0u) << run.err.substr(0, 300);
                EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err.substr(0, 300);
            } else {
                EXPECT_EQ(read_text(out), read_text(folder.file("in.swd")));
                std::filesystem::remove(out);
            }
        }
    }
}

TEST(SwdtoolGenerate, WritesTheSameFilesForASeedWithTheirCatalogue)
{
    ScratchFolder a, b;
    std::string args = " --vehicles 300 --seed 9 --lanes 3 --days 2 -o ";
    ASSERT_EQ(swdtool("generate" + args + a.file("t.swd"), a).status, 0);
    ASSERT_EQ(swdtool("generate" + args + b.file("t.swd"), b).status, 0);
    EXPECT_EQ(read_text(a.file("t.swd")), read_text(b.file("t.swd")));
    EXPECT_EQ(read_text(a.file("vehicle_classes.conf")), read_text(b.file("vehicle_classes.conf")));
    // ToolRun again beside its own catalogue: fine.
    EXPECT_EQ(swdtool("generate" + args + a.file("t.swd"), a).status, 0);
}

TEST(SwdtoolGenerate, TheBundledSampleComesFromItsDocumentedCommand)
{
    ScratchFolder folder;
    ASSERT_EQ(
        swdtool("generate --vehicles 400 --seed 1 --lanes 2 --days 2 -o " + folder.file("sample.swd"), folder).status,
        0);
    const std::string examples = std::string(WIMDESK_EXAMPLES) + "/";
    EXPECT_TRUE(read_text(folder.file("sample.swd")) == read_text(examples + "sample.swd"));
    EXPECT_TRUE(read_text(folder.file("vehicle_classes.conf")) == read_text(examples + "vehicle_classes.conf"));
}

TEST(SwdtoolGenerate, AFailedCatalogueLeavesNoDataFileWithoutIt)
{
    // Files of at most 1024 bytes: the empty data file fits, its catalogue does not (a full disk
    // in small).
    ScratchFolder folder;
    ToolLimits limits;
    limits.max_file_bytes = 1024;
    ToolRun run = swdtool("generate --vehicles 0 -o " + folder.file("t.swd"), folder, limits);
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find("vehicle_classes.conf"), std::string::npos) << run.err;
    EXPECT_TRUE(std::filesystem::is_empty(folder.path)) << "files left in the folder";
}

TEST(SwdtoolGenerate, NeverReplacesSomebodyElsesCatalogue)
{
    ScratchFolder folder;
    write_text(folder.file("vehicle_classes.conf"), "[classes]\n");
    ToolRun run = swdtool("generate --vehicles 10 -o " + folder.file("t.swd"), folder);
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find("vehicle_classes.conf exists"), std::string::npos) << run.err;
    EXPECT_EQ(read_text(folder.file("vehicle_classes.conf")), "[classes]\n");
    EXPECT_FALSE(std::ifstream(folder.file("t.swd")).good());

    EXPECT_EQ(swdtool("generate -o " + folder.file("t.swd"), folder).status, 2);
    EXPECT_EQ(swdtool("generate --vehicles many -o " + folder.file("t.swd"), folder).status, 2);
}
