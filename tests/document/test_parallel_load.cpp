// The parse in parts gives the tree of the one pass: the same bytes, lines, identities and
// errors; files it cannot prove safe are parsed in one pass.
#include <gtest/gtest.h>
#include <libxml/tree.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string_view>

#include "document_load.h"
#include "error.h"
#include "scratch_folder.h"
#include "utilities.h"

namespace wimdesk {
namespace {

const std::string FIXTURES = WIMDESK_FIXTURES;
const std::string CLASSES = FIXTURES + "/document/vehicle_classes.conf";

struct DocFree {
    void operator()(xmlDocPtr doc) const { xmlFreeDoc(doc); }
};
using Doc = std::unique_ptr<xmlDoc, DocFree>;

std::string dump(xmlDocPtr doc)
{
    xmlChar* text = nullptr;
    int size = 0;
    xmlDocDumpMemory(doc, &text, &size);
    std::string out(reinterpret_cast<const char*>(text), size_t(size));
    xmlFree(text);
    return out;
}

// Every node's line, in document order.
void lines(xmlNodePtr node, std::vector<long>& out)
{
    for (; node; node = node->next) {
        out.push_back(xmlGetLineNo(node));
        lines(node->children, out);
    }
}

std::string save_stream(const SWD& swd)
{
    std::string out;
    swd.get_swd_generator([&](std::string_view chunk) { out.append(chunk); });
    return out;
}

std::string parse_error(const std::string& path, size_t parts, LoadReport* report = nullptr)
{
    try {
        Doc doc(parse_swd_file(path, {parts, report}));
    } catch (const Error& e) {
        return e.what();
    }
    return "";
}

// A scratch file of `count` vehicles with what a parse must keep exactly: comments and
// processing instructions between vehicles, CDATA, character and entity references, text
// outside ASCII, attributes, a vehicle with a line break in its tag, blanks of every length (libxml2 keeps some of
// them in its dictionary), unequal axle groups (equalised in the parts), names met only late.
std::string write_vehicles(const std::filesystem::path& folder, size_t count, const std::string& extra = {})
{
    std::ostringstream s;
    s << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<swd version=\"1\">\n  <site>\n    <name>Gen &amp; co</name>\n"
         "    <vehicles>\n      ";
    for (size_t i = 0; i < count; ++i) {
        if (i % 97 == 5) s << "<!-- a <vehicle> in a comment -->\n      ";
        if (i % 101 == 7) s << "<?note keep?>";
        if (i % 503 == 11) {
            s << "<vehicle\n><wim><axgrps>1</axgrps><acws><w>1</w></acws></wim></vehicle>" << std::string(i % 70, ' ')
              << "\n";
            continue;
        }
        s << "<vehicle" << (i % 13 == 0 ? " kind=\"x&lt;y\"" : "") << "><wim><ts>2021-05-03-00-" << (10 + i % 50)
          << "-00-000</ts><lane>" << 1 + i % 2 << "</lane><axgrps>" << (i % 3 ? "12" : "111") << "</axgrps><acws><w>"
          << 50 + i % 7 << "</w><w>" << 40 + i % 5 << "</w><w>41</w></acws><gvw>" << 131 + i
          << "</gvw></wim><other><pb><note>" << (i % 7 == 0 ? "caf\xc3\xa9 &#233; <![CDATA[<raw>]]>" : "")
          << "</note></pb>" << (i + 1 == count ? "<late_name_" + std::to_string(i) + "/>" : "") << "</other></vehicle>";
        s << (i % 17 == 0 ? "\n\n" + std::string(i % 64, ' ') : "\n      ");
    }
    s << extra << "</vehicles>\n  </site>\n</swd>\n<!-- after -->\n";
    const auto path = folder / ("gen_" + std::to_string(count) + ".swd");
    std::ofstream(path, std::ios::binary) << s.str();
    return path.string();
}

class ParallelLoad : public ::testing::Test {
protected:
    void SetUp() override { std::filesystem::copy_file(CLASSES, folder / "vehicle_classes.conf"); }

    // The one pass and the parts agree on everything the document keeps.
    void expect_same_tree(const std::string& path, size_t parts, bool in_parts)
    {
        SCOPED_TRACE(path + " in " + std::to_string(parts) + " parts");
        Doc serial(parse_swd_file(path, {1, nullptr}));
        LoadReport report;
        Doc parallel(parse_swd_file(path, {parts, &report}));
        EXPECT_EQ(report.parts > 1, in_parts) << report.refusal;
        EXPECT_EQ(dump(parallel.get()), dump(serial.get()));
        std::vector<long> serial_lines, parallel_lines;
        lines(serial->children, serial_lines);
        lines(parallel->children, parallel_lines);
        ASSERT_EQ(parallel_lines.size(), serial_lines.size());
        for (size_t i = 0; i < serial_lines.size(); ++i) ASSERT_EQ(parallel_lines[i], serial_lines[i]) << "node " << i;

        const std::string classes = (std::filesystem::path(path).parent_path() / "vehicle_classes.conf").string();
        if (!std::filesystem::exists(classes)) return;
        SWD one(path, classes, {1, nullptr}), many(path, classes, {parts, nullptr});
        ASSERT_EQ(many.vehicles.size(), one.vehicles.size());
        for (size_t i = 0; i < one.vehicles.size(); ++i) {
            EXPECT_EQ(SWD::id_of(many.vehicles[i]), SWD::id_of(one.vehicles[i]));
            EXPECT_EQ(many.position_in_file(SWD::id_of(many.vehicles[i])), i + 1);
        }
        ASSERT_EQ(many.equalised.size(), one.equalised.size());
        for (size_t i = 0; i < one.equalised.size(); ++i) {
            EXPECT_EQ(many.equalised[i].id, one.equalised[i].id);
            EXPECT_EQ(many.equalised[i].weights, one.equalised[i].weights);
        }
        // The vehicles written on every core in batches, as on one thread, chunk for chunk.
        std::vector<std::string> on_one, on_all;
        const std::vector<size_t> order = one.save_order(false);
        one.write_vehicles(
            order, [&](std::string_view c) { on_one.emplace_back(c); }, 1);
        one.write_vehicles(order, [&](std::string_view c) { on_all.emplace_back(c); });
        EXPECT_EQ(on_all, on_one);
        EXPECT_EQ(on_all.size(), one.vehicles.size());
        try {
            EXPECT_EQ(save_stream(many), save_stream(one));
        } catch (const Error&) {  // no site name: both refuse
            EXPECT_THROW(save_stream(many), Error);
        }
    }

    const ScratchFolder scratch{"parallel"};
    const std::filesystem::path folder = scratch.path;
};

std::string read_file(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return {(std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>()};
}

void write_file(const std::string& path, const std::string& text)
{
    std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
}

// The line of the file at `offset`, as the parser counts.
std::string line_at(const std::string& text, size_t offset)
{
    return "line " + std::to_string(1 + std::count(text.begin(), text.begin() + long(offset), '\n')) + ": ";
}

// Parts whose parse fails make the one pass run, which then gives its own message; the
// refusal shows that the parts were tried.
void expect_one_pass_failure(const std::string& path, const std::string& line, const std::string& cause)
{
    const std::string serial = parse_error(path, 1);
    EXPECT_NE(serial.find(line + cause), std::string::npos) << serial;
    LoadReport report;
    EXPECT_EQ(parse_error(path, 6, &report), serial);
    EXPECT_FALSE(report.cuts.empty());
    EXPECT_EQ(report.refusal, "a part cannot be parsed on its own");
}

TEST_F(ParallelLoad, fixtures_give_the_same_tree)
{
    for (const char* dir : {"app", "document", "editing", "scene", "codec"})
        for (const auto& entry : std::filesystem::directory_iterator(FIXTURES + "/" + dir)) {
            if (entry.path().extension() != ".swd") continue;
            const std::string name = entry.path().filename().string();
            if (!parse_error(entry.path().string(), 1).empty()) continue;  // the errors have a test of their own
            const bool has_doctype = name.rfind("external_", 0) == 0;
            for (size_t parts : {2, 3}) {
                // One vehicle is too few for a head and a part.
                std::ifstream in(entry.path());
                const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
                size_t vehicles = 0;
                for (size_t at = text.find("<vehicle>"); at != std::string::npos; at = text.find("<vehicle>", at + 1))
                    ++vehicles;
                expect_same_tree(entry.path().string(), parts, !has_doctype && vehicles >= 2);
            }
        }
}

TEST_F(ParallelLoad, generated_files_give_the_same_tree)
{
    std::filesystem::copy_file(std::string(WIMDESK_EXAMPLES) + "/sample.swd", folder / "sample.swd");
    for (size_t parts : {2, 5, 16}) expect_same_tree((folder / "sample.swd").string(), parts, true);
    const std::string path = write_vehicles(folder, 5000);
    for (size_t parts : {2, 7, 64}) expect_same_tree(path, parts, true);
    expect_same_tree(write_vehicles(folder, 2), 4, true);
}

TEST_F(ParallelLoad, errors_are_those_of_the_one_pass)
{
    struct Case {
        const char* name;
        std::string extra;
    };
    const Case cases[] = {
        {"a broken tag late", "<vehicle><wim></vehicle>"},
        {"an unknown entity", "<vehicle><wim><axgrps>1</axgrps><acws><w>1</w></acws>&nope;</wim></vehicle>"},
        {"a vehicle that cannot be equalised", "<vehicle><wim><axgrps>1g</axgrps></wim></vehicle>\n"},
        {"an unfinished comment", "<!-- "},
        {"bytes that are no UTF-8", "<vehicle><other>\xff</other></vehicle>"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = write_vehicles(folder, 3000, c.extra);
        const std::string serial = parse_error(path, 1);
        EXPECT_FALSE(serial.empty());
        EXPECT_EQ(parse_error(path, 6), serial);
        EXPECT_EQ(parse_error(path, 0), serial);
    }
}

TEST_F(ParallelLoad, what_the_parts_cannot_prove_is_parsed_in_one_pass)
{
    struct Case {
        const char* name;
        std::string from, to;
    };
    const Case cases[] = {
        {"a document type", "<swd version=\"1\">", "<!DOCTYPE swd [<!ENTITY e \"x\">]>\n<swd version=\"1\">"},
        {"a namespace", "<swd version=\"1\">", "<swd version=\"1\" xmlns:p=\"urn:p\">"},
        {"another encoding", "encoding=\"UTF-8\"", "encoding=\"ISO-8859-1\""},
        {"a byte order mark", "<?xml", "\xef\xbb\xbf<?xml"},
        {"the list elsewhere", "  <site>\n", "  <site><other>\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = write_vehicles(folder, 3000);
        std::ifstream in(path, std::ios::binary);
        std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        in.close();
        text.replace(text.find(c.from), c.from.size(), c.to);
        if (std::string(c.name) == "the list elsewhere") text.replace(text.find("  </site>"), 9, "</other></site>");
        std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
        const std::string serial = parse_error(path, 1);
        if (!serial.empty()) {
            EXPECT_EQ(parse_error(path, 4), serial);
            continue;
        }
        expect_same_tree(path, 4, false);
    }
}

TEST_F(ParallelLoad, hostile_vehicles_in_a_part_fail_as_in_one_pass)
{
    const std::string names = "more than 64 KiB of distinct element and attribute names";
    std::string attributes;
    for (int i = 0; i < 40000; ++i) attributes += " a" + std::to_string(i) + "=\"1\"";
    struct Case {
        const char* name;
        std::string vehicle;
        std::string cause;
    };
    const Case cases[] = {
        {"thousands of attributes", "<vehicle" + attributes + "><wim/></vehicle>", names},
        {"a text past the parser's limit",
         "<vehicle><other><pb><note>" + std::string(10'000'001, 'x') + "</note></pb></other></vehicle>",
         "a text longer than 10000000 bytes, the most the XML parser (libxml2) takes in one text"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = write_vehicles(folder, 3000, c.vehicle + "\n");
        const std::string text = read_file(path);
        expect_one_pass_failure(path, line_at(text, text.rfind("<vehicle")), c.cause);
    }
}

// The one pass counts the depth of an element from the root, three levels above the vehicles:
// a part must refuse at the same depth, whether the deep vehicle stands in the head or in a part.
TEST_F(ParallelLoad, depth_is_bounded_as_in_one_pass)
{
    size_t refused = 0;
    for (size_t depth = 248; depth <= 256; ++depth)
        for (const bool late : {false, true}) {
            SCOPED_TRACE("nested " + std::to_string(depth) + (late ? " deep in a part" : " deep in the head"));
            std::string nested;
            for (size_t k = 0; k < depth; ++k) nested += "<vehicle><wim><axgrps>1</axgrps><acws><w>1</w></acws></wim>";
            for (size_t k = 0; k < depth; ++k) nested += "</vehicle>";
            nested += "\n";
            std::string text = read_file(write_vehicles(folder, 3000, late ? nested : ""));
            if (!late) text.insert(text.find("</vehicle>") + 10, nested);
            const std::string path = (folder / "deep.swd").string();
            write_file(path, text);
            const std::string serial = parse_error(path, 1);
            LoadReport report;
            EXPECT_EQ(parse_error(path, 6, &report), serial);
            EXPECT_TRUE(!late || !report.cuts.empty());
            if (serial.empty()) continue;
            ++refused;
            EXPECT_NE(serial.find("Excessive depth in document"), std::string::npos) << serial;
        }
    EXPECT_GT(refused, 0u);
    EXPECT_LT(refused, 18u);
}

// Each part holds fewer names than the bound, all of them together more: the one pass refuses
// the file, and so must the parts.
TEST_F(ParallelLoad, names_spread_over_the_parts_are_bounded_as_in_one_pass)
{
    std::string text = read_file(write_vehicles(folder, 3000));
    const size_t spread = 8;
    for (size_t k = spread; k-- > 0;) {
        std::string attributes;
        for (int i = 0; i < 1500; ++i) attributes += " n" + std::to_string(k) + "_" + std::to_string(i) + "=\"1\"";
        const size_t at = text.find("<vehicle>", text.size() / (spread + 1) * (k + 1));
        text.insert(at, "<vehicle" + attributes + "><wim><axgrps>1</axgrps><acws><w>1</w></acws></wim></vehicle>\n");
    }
    const std::string path = (folder / "spread.swd").string();
    write_file(path, text);
    const std::string serial = parse_error(path, 1);
    EXPECT_NE(serial.find("more than 64 KiB of distinct element and attribute names"), std::string::npos) << serial;
    LoadReport report;
    EXPECT_EQ(parse_error(path, spread, &report), serial);
    EXPECT_EQ(report.refusal, "many names");
}

// A fault right at a cut: the bytes on both sides of it belong to different parsers.
TEST_F(ParallelLoad, a_fault_at_a_cut_fails_as_in_one_pass)
{
    const std::string path = write_vehicles(folder, 3000);
    const std::string good = read_file(path);
    LoadReport report;
    Doc doc(parse_swd_file(path, {6, &report}));
    ASSERT_EQ(report.cuts.size(), 6u);
    struct Case {
        const char* name;
        // The fault, of the same length as what it replaces, so that the cuts stay where they are.
        std::function<size_t(std::string&, size_t cut)> make;  // gives the offset the parser reports
        const char* cause;
    };
    const Case cases[] = {
        {"the end tag before the cut broken",
         [](std::string& t, size_t cut) {
             const size_t at = t.rfind("</vehicle>", cut);
             t.replace(at, 10, "</vehiclx>");
             return at;
         },
         "Opening and ending tag mismatch"},
        {"a stray ampersand just before the cut",
         [](std::string& t, size_t cut) {
             t[cut - 1] = '&';
             return cut - 1;
         },
         "xmlParseEntityRef: no name"},
        {"the start tag at the cut broken",
         [](std::string& t, size_t cut) {
             t.replace(cut, 9, "<vehicle ");
             return cut;
         },
         "error parsing attribute name"},
        {"a comment opened just before the cut",
         [](std::string& t, size_t cut) {
             t.replace(cut - 4, 4, "<!--");
             return t.find("<!--", cut);  // the next comment's "--" is the first fault
         },
         "Comment must not contain '--'"},
    };
    for (size_t cut_index : {size_t(0), size_t(3)}) {
        const size_t cut = size_t(report.cuts[cut_index]);
        ASSERT_EQ(good.substr(cut, 9), "<vehicle>");
        ASSERT_EQ(good.substr(cut - 4, 4), "    ");
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + " at cut " + std::to_string(cut_index));
            std::string text = good;
            const size_t at = c.make(text, cut);
            write_file(path, text);
            const std::string serial = parse_error(path, 1);
            EXPECT_NE(serial.find(c.cause), std::string::npos) << serial;
            EXPECT_NE(serial.find(line_at(text, at)), std::string::npos) << serial;
            LoadReport faulty;
            EXPECT_EQ(parse_error(path, 6, &faulty), serial);
            EXPECT_FALSE(faulty.refusal.empty());
        }
    }
}

}  // namespace
}  // namespace wimdesk
