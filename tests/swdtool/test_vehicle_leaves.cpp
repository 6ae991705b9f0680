// The leaves of a vehicle that swdtool diff compares: their paths, and work that grows with the
// children, not with their square.
#include <gtest/gtest.h>
#include <libxml/parser.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "vehicle_leaves.h"

using namespace wimdesk;

namespace {

using Leaves = std::vector<std::pair<std::string, std::optional<std::string>>>;

struct DocFree {
    void operator()(xmlDocPtr doc) const { xmlFreeDoc(doc); }
};

Leaves leaves_of(const std::string& xml, size_t* steps = nullptr)
{
    std::unique_ptr<xmlDoc, DocFree> doc(xmlReadMemory(xml.data(), int(xml.size()), nullptr, nullptr, XML_PARSE_NONET));
    EXPECT_TRUE(doc);
    Leaves out;
    if (!doc) return out;
    collect_leaves(
        xmlDocGetRootElement(doc.get()), "",
        [&](const std::string& path, const std::optional<std::string>& text) { out.emplace_back(path, text); }, steps);
    return out;
}

}  // namespace

TEST(VehicleLeaves, ListItemsAndRepeatedNamesAreNumbered)
{
    EXPECT_EQ(leaves_of("<vehicle><wim><acws><w>6</w></acws><gvw>1</gvw></wim>"
                        "<other><n>a</n><n>b</n><m x=\"1\">c</m></other></vehicle>"),
              (Leaves{{"wim/acws/w[1]", "6"},
                      {"wim/gvw", "1"},
                      {"other/n[1]", "a"},
                      {"other/n[2]", "b"},
                      {"other/m/@x", "1"},
                      {"other/m", "c"}}));

    // Past a few children the names are counted otherwise; the numbers stay the same.
    std::string many = "<vehicle><o>";
    Leaves expected;
    for (int i = 0; i < 20; ++i) {
        const std::string tag = "e" + std::to_string(i);
        many += "<" + tag + ">";
        many += std::to_string(i) + "</" + tag + ">";
        expected.emplace_back("o/" + tag + (i == 3 ? "[1]" : ""), std::to_string(i));
    }
    many += "<e3>again</e3></o></vehicle>";
    expected.emplace_back("o/e3[2]", "again");
    EXPECT_EQ(leaves_of(many), expected);
}

TEST(VehicleLeaves, ThousandsOfDifferentNamesCostAStepEach)
{
    constexpr size_t CHILDREN = 8000;
    std::string xml = "<vehicle><o>";
    for (size_t i = 0; i < CHILDREN; ++i) xml += "<e" + std::to_string(i) + ">1</e" + std::to_string(i) + ">";
    xml += "</o></vehicle>";
    size_t steps = 0;
    EXPECT_EQ(leaves_of(xml, &steps).size(), CHILDREN);
    // Each child's name is looked up twice: to count it, and to number it.
    EXPECT_LE(steps, 2 * CHILDREN + 2);
}
