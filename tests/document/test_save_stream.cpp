#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "error.h"
#include "scratch_folder.h"
#include "utilities.h"

namespace wimdesk {
namespace {

const std::string DIR = std::string(WIMDESK_FIXTURES) + "/document/";
const std::string CLASSES = DIR + "vehicle_classes.conf";

// The chunks that save.swd gives: a header, each vehicle with the text after it, a footer.
const std::string HEADER =
    "<?xml version=\"1.0\" ?>\n<swd version=\"1\">\n  <site>\n    <name>Bridge &amp; Tunnel \xe2\x80\x93 Nord</name>\n"
    "    <vehicles>\n      ";
const std::string V0 =
    "<vehicle>\n        <wim>\n          <ts>2021-05-03-10-00-00-000</ts>\n          <axgrps>1</axgrps>\n"
    "          <acws><w>10</w></acws>\n        </wim>\n        <other><pb><note>Caf&#233;</note><info/></pb></other>\n"
    "      </vehicle>\n      ";
const std::string V1 = "<vehicle><wim><axgrps>1</axgrps><acws><w>20</w></acws></wim></vehicle>\n      ";
const std::string V2 = "<vehicle><wim><ts>2021-05-03-09-00-00-000</ts><axgrps>1</axgrps><acws><w>30</w></acws></wim>"
                       "<other><pb><note>line&#13;break &lt;b&gt;</note></pb></other></vehicle>\n      ";
// A processing instruction follows it directly: no trailing text.
const std::string V3 =
    "<vehicle><wim><ts>2021-05-03-10-00-00-000</ts><axgrps>1</axgrps><acws><w>40</w></acws></wim></vehicle>";
const std::string V4 =
    "<vehicle><wim><ts>not a time</ts><axgrps>1</axgrps><acws><w>50</w></acws></wim></vehicle>\n    ";
const std::string FOOTER = "</vehicles>\n  </site>\n</swd>\n\n";

std::vector<std::string> chunks_of(const SWD& doc, bool filtered)
{
    std::vector<std::string> chunks;
    doc.get_swd_generator([&](std::string_view chunk) { chunks.emplace_back(chunk); }, filtered);
    return chunks;
}

TEST(SaveStream, FullSaveInStableTimestampOrderByteForByte)
{
    SWD doc(DIR + "save.swd", CLASSES);
    doc.sorted_indices = {2};  // a full save ignores the view
    // No timestamp and an unreadable one first, in document order; the two at 10:00 in document order.
    EXPECT_EQ(chunks_of(doc, false), (std::vector<std::string>{HEADER, V1, V4, V2, V0, V3, FOOTER}));
    EXPECT_EQ(doc.sorted_indices, std::vector<size_t>{2});
}

TEST(SaveStream, FilteredSaveTakesTheViewOrderAsItsBase)
{
    SWD doc(DIR + "save.swd", CLASSES);
    doc.sort_by_column("wim/acws/w[1]", -1);
    doc.sort_by_column("wim/acws/w[1]", -1);
    doc.filter_by_column({{"wim/acws/w[1]", {std::string("5"), std::string("45")}}}, -1, false);
    ASSERT_EQ(doc.sorted_indices, (std::vector<size_t>{3, 2, 1, 0}));
    // Equal timestamps keep the view order (3 before 0); vehicle 4 is not in the view.
    EXPECT_EQ(chunks_of(doc, true), (std::vector<std::string>{HEADER, V1, V2, V3, V0, FOOTER}));

    doc.filter_by_column({}, -1, true);
    EXPECT_EQ(chunks_of(doc, true), (std::vector<std::string>{HEADER, FOOTER}));
}

TEST(SaveStream, FailsBeforeTheFirstChunkWithoutASiteName)
{
    const ScratchFolder folder("save");
    for (const char* site : {"<site>", "<site><name/>", "<site><name><!-- none --></name>"}) {
        const std::string path = folder.file("no_name.swd");
        std::ofstream(path, std::ios::binary) << "<swd version=\"1\">" << site
                                              << "<vehicles><vehicle><wim><axgrps>1</axgrps><acws><w>1</w></acws></"
                                                 "wim></vehicle></vehicles></site></swd>";
        SWD doc(path, CLASSES);
        bool called = false;
        EXPECT_THROW(doc.get_swd_generator([&](std::string_view) { called = true; }), Error) << site;
        EXPECT_FALSE(called) << site;
    }
}

}  // namespace
}  // namespace wimdesk
