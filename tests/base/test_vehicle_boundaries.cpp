// The vehicle-boundary scan: which start tags it counts, which elements it finds, where the
// list ends, how it cuts the vehicles into runs, and where the parallel parse cuts the list.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "vehicle_boundaries.h"

using namespace wimdesk;

namespace {

const std::string HEAD =
    "<?xml version=\"1.0\" ?>\n<swd version=\"1\">\n  <site>\n    <name>s</name>\n    <vehicles>\n";
const std::string TAIL = "    </vehicles>\n  </site>\n</swd>\n";
const std::string A = "<vehicle><wim><lane>1</lane></wim></vehicle>";
const std::string B = "<vehicle><wim><lane>2</lane></wim></vehicle>";

std::string file(const std::string& body) { return HEAD + body + TAIL; }

std::vector<std::string> texts(const std::string& bytes, const VehicleBoundaries& b)
{
    std::vector<std::string> out;
    for (const VehicleElement& e : b.vehicles) out.push_back(bytes.substr(e.begin, e.end - e.begin));
    return out;
}

struct Case {
    const char* what;
    std::string bytes;
    std::vector<std::string> vehicles;
    size_t starts;
    size_t not_one_per_line;
    bool closed;
};

}  // namespace

TEST(VehicleBoundaries, Cases)
{
    const std::string multi = "<vehicle>\n<wim/>\n</vehicle>";
    const std::string cases_comment = "<!-- " + B + " -->";
    const std::vector<Case> cases = {
        {"one per line", file("      " + A + "\n      " + B + "\n"), {A, B}, 2, 0, true},
        {"two on one line", file(A + B + "\n"), {A, B}, 2, 0, true},
        {"none", file(""), {}, 0, 0, true},
        {"empty list element", "<swd><site><name>s</name><vehicles/></site></swd>", {}, 0, 0, true},
        {"a vehicle in a comment", file(A + "\n" + cases_comment + "\n"), {A}, 1, 0, true},
        {"a vehicle in CDATA", file(A + "<note><![CDATA[" + B + "]]></note>\n"), {A}, 1, 0, true},
        {"a vehicle in a processing instruction", file("<?pi " + B + "?>" + A + "\n"), {A}, 1, 0, true},
        {"an end tag in a comment inside a vehicle",
         file("<vehicle><!-- </vehicle> --><wim/></vehicle>\n"),
         {"<vehicle><!-- </vehicle> --><wim/></vehicle>"},
         1,
         0,
         true},
        {"a vehicle in the document type's entity",
         "<?xml version=\"1.0\"?>\n<!DOCTYPE swd [ <!ENTITY v \"" + B + "\"> <!-- ] > --> ]>\n<swd><site><vehicles>" +
             A + "</vehicles></site></swd>\n",
         {A},
         1,
         0,
         true},
        {"written over several lines", file(multi + "\n" + A + "\n"), {multi, A}, 2, 1, true},
        {"a start tag with attributes",
         file("<vehicle id=\"a>b\"><wim/></vehicle >\n"),
         {"<vehicle id=\"a>b\"><wim/></vehicle >"},
         1,
         1,
         true},
        {"an empty vehicle element", file("<vehicle />" + A + "\n"), {"<vehicle />", A}, 2, 1, true},
        {"cut in a vehicle", HEAD + A + "\n" + B.substr(0, 20), {A}, 2, 0, false},
        {"cut in a start tag", HEAD + A + "\n<vehicle", {A}, 2, 0, false},
        {"cut after a vehicle", HEAD + A + "\n", {A}, 1, 0, false},
        {"cut before the document's end", HEAD + A + "\n    </vehicles>\n  </site>\n", {A}, 1, 0, false},
        {"text after the document", file(A) + "<x/>", {A}, 1, 0, false},
        {"a comment after the document", file(A) + "<!-- end -->\n", {A}, 1, 0, true},
        {"a comment never closed", HEAD + A + "<!-- " + B + TAIL, {A}, 1, 0, false},
        {"a comment never closed after the document", file(A) + "<!-- ", {A}, 1, 0, false},
        {"bytes that end with an end tag", A, {A}, 1, 0, false},
    };
    // Blanks around the bytes move every feature across the scan's 16-byte steps.
    for (const Case& c : cases)
        for (size_t shift : {0, 1, 7, 16, 33}) {
            SCOPED_TRACE(c.what + std::string(", shifted by ") + std::to_string(shift));
            const std::string bytes = std::string(shift, ' ') + c.bytes + std::string(shift, '\n');
            const VehicleBoundaries b = scan_vehicle_boundaries(bytes);
            EXPECT_EQ(texts(bytes, b), c.vehicles);
            EXPECT_EQ(b.starts, c.starts);
            EXPECT_EQ(b.not_one_per_line, c.not_one_per_line);
            EXPECT_EQ(b.document_closed, c.closed);
            EXPECT_EQ(b.cut_short(), !c.closed || c.starts != c.vehicles.size());
            // Scanned in windows, so that a mapped file's pages can leave memory: the same answer.
            for (size_t window : {1, 13, 64}) {
                uint64_t past = 0;
                const VehicleBoundaries w = scan_vehicle_boundaries(bytes, window, [&](uint64_t done) {
                    EXPECT_GT(done, past);
                    past = done;
                });
                EXPECT_EQ(w.vehicles, b.vehicles) << "windows of " << window;
                EXPECT_EQ(w.starts, b.starts) << "windows of " << window;
                EXPECT_EQ(w.not_one_per_line, b.not_one_per_line) << "windows of " << window;
                EXPECT_EQ(w.list_end, b.list_end) << "windows of " << window;
                EXPECT_EQ(w.document_closed, b.document_closed) << "windows of " << window;
            }
        }
}

TEST(VehicleBoundaries, ListEnd)
{
    const std::string bytes = file(A + "\n");
    const VehicleBoundaries b = scan_vehicle_boundaries(bytes);
    EXPECT_EQ(b.list_end, bytes.find("</vehicles>"));
    EXPECT_EQ(scan_vehicle_boundaries(HEAD + A).list_end, VehicleBoundaries::npos);
    const std::string empty = "<swd><site><vehicles />\n</site></swd>";
    EXPECT_EQ(scan_vehicle_boundaries(empty).list_end, empty.find("<vehicles"));
}

TEST(VehicleBoundaries, RunsCoverEveryVehicleOnceInOrder)
{
    std::string body;
    for (int i = 0; i < 37; ++i) body += (i % 3 ? A : A + A + A) + "\n";
    const std::string bytes = file(body);
    const VehicleBoundaries b = scan_vehicle_boundaries(bytes);
    ASSERT_EQ(b.vehicles.size(), 37u + 2 * 13);
    for (size_t parts : {1u, 2u, 5u, 12u, 63u, 100u}) {
        SCOPED_TRACE(parts);
        const std::vector<VehicleRun> runs = split_at_vehicles(b, parts);
        ASSERT_FALSE(runs.empty());
        EXPECT_LE(runs.size(), std::min<size_t>(parts, b.vehicles.size()));
        size_t next = 0;
        for (const VehicleRun& r : runs) {
            EXPECT_EQ(r.first, next);
            EXPECT_LT(r.first, r.last);
            EXPECT_EQ(r.begin, b.vehicles[r.first].begin);
            EXPECT_EQ(r.end, b.vehicles[r.last - 1].end);
            next = r.last;
        }
        EXPECT_EQ(next, b.vehicles.size());
        if (parts == 5) {
            EXPECT_EQ(runs.size(), 5u);
        }
    }
    EXPECT_TRUE(split_at_vehicles(scan_vehicle_boundaries(file("")), 4).empty());
}

// The cheap cuts of the parallel parse fall where the full scan puts vehicle starts, wherever
// the targets lie: vehicles in comments, CDATA and processing instructions are no cuts.
TEST(VehicleCuts, AgreeWithTheFullScan)
{
    std::string body;
    for (int i = 0; i < 40; ++i) {
        if (i % 7 == 1) body += "<!-- " + B + " <vehicle> -->\n";
        if (i % 9 == 2) body += "<?pi " + B + "?>";
        body += i % 5 == 3 ? "<vehicle><note><![CDATA[" + B + "<!--]]></note></vehicle>" : A;
        body += i % 4 ? "\n" : " <!-- -->\n";
    }
    const std::string bytes = file(body);
    const VehicleBoundaries all = scan_vehicle_boundaries(bytes);
    ASSERT_EQ(all.vehicles.size(), 40u);
    const uint64_t limit = all.list_end;
    for (uint64_t target = 0; target < bytes.size(); ++target) {
        const std::vector<uint64_t> cuts = vehicle_cuts(bytes, {target}, limit);
        auto next = std::find_if(all.vehicles.begin(), all.vehicles.end(),
                                 [&](const VehicleElement& v) { return v.begin >= target; });
        if (next == all.vehicles.end()) {
            EXPECT_TRUE(cuts.empty()) << "target " << target;
        } else {
            ASSERT_EQ(cuts.size(), 1u) << "target " << target;
            EXPECT_EQ(cuts[0], next->begin) << "target " << target;
        }
    }
}

TEST(VehicleCuts, Cases)
{
    const std::string bytes = file(A + "\n" + B + "\n" + A + "\n");
    const uint64_t first = bytes.find("<vehicle>"), second = bytes.find(B), third = bytes.rfind(A);
    const uint64_t end = bytes.find("</vehicles>");
    struct Case {
        const char* what;
        std::vector<uint64_t> targets;
        uint64_t limit;
        std::vector<uint64_t> cuts;
    };
    const Case cases[] = {
        {"from the start of the file", {0}, end, {first}},
        {"at a start", {second}, end, {second}},
        {"inside a vehicle", {first + 3, second + 20}, end, {second, third}},
        {"two targets in one vehicle", {first + 1, first + 2}, end, {second, third}},
        {"a target before the previous cut", {third, second}, end, {third}},
        {"stops at the first target without a cut", {second, third + 1, first}, end, {second}},
        {"nothing at or past the limit", {second + 1}, third, {}},
        {"a limit past the bytes", {third}, UINT64_MAX, {third}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(vehicle_cuts(bytes, c.targets, c.limit), c.cuts);
    }
    const std::string open_comment = file(A + "\n<!-- " + B + "\n" + A + "\n");
    EXPECT_TRUE(vehicle_cuts(open_comment, {open_comment.find(B) - 3}, open_comment.size()).empty());
}
