// Small files that ask for unbounded time or memory: each is refused quickly, naming the real
// cause.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "failure.h"
#include "scratch_folder.h"
#include "utilities.h"

using namespace wimdesk;

namespace {

const std::string CLASSES = std::string(WIMDESK_FIXTURES) + "/document/vehicle_classes.conf";

std::string write_swd(const std::string& name, const std::string& vehicles)
{
    const std::string path = program_folder().file(name);
    std::ofstream(path, std::ios::binary)
        << "<?xml version=\"1.0\" ?>\n<swd version=\"1\"><site><name>s</name><vehicles>\n"
        << vehicles << "\n</vehicles></site></swd>\n";
    return path;
}

std::string open_failure(const std::string& path)
{
    return failure_message([&] { SWD doc(path, CLASSES); });
}

std::string vehicle(const std::string& axgrps, const std::string& attributes = "", const std::string& note = "")
{
    return "<vehicle" + attributes + "><wim><ts>2021-05-03-00-00-01-000</ts><axgrps>" + axgrps +
           "</axgrps><acws><w>10</w><w>20</w></acws></wim><other><pb><note>" + note + "</note></pb></other></vehicle>";
}

}  // namespace

TEST(HostileFiles, AHugeGroupStringIsRefusedByItsCountWithAShortMessage)
{
    // Four million groups of fifteen axles: the count is refused before any group is built.
    const std::string path = write_swd("axgrps.swd", vehicle(std::string(4'000'000, 'F')));
    const std::string message = open_failure(path);
    EXPECT_EQ(message, path + ": line 3: vehicle: axle group string 'FFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFFF...' "
                              "(4000000 characters) counts 60000000 axles but the vehicle has 2 axle weights");
}

TEST(HostileFiles, AnElementWithThousandsOfAttributesIsRefusedAtOnce)
{
    std::string attributes;
    for (int i = 0; i < 40000; ++i) attributes += " a" + std::to_string(i) + "=\"1\"";
    const std::string path = write_swd("attributes.swd", vehicle("11", attributes));
    // Checked pairwise, 40,000 attributes take seconds: the parse stops while it reads their
    // names, before any such check.
    const std::string message = open_failure(path);
    EXPECT_NE(message.find(": not well-formed XML: line 3: more than 64 KiB of distinct element and attribute names"),
              std::string::npos)
        << message;

    // A hundred attributes are an ordinary element.
    std::string few;
    for (int i = 0; i < 100; ++i) few += " a" + std::to_string(i) + "=\"1\"";
    SWD doc(write_swd("few.swd", vehicle("11", few)), CLASSES);
    EXPECT_EQ(doc.vehicles.size(), 1u);
}

TEST(HostileFiles, ATextPastTheParsersLimitIsNamed)
{
    const std::string path = write_swd("text.swd", vehicle("11", "", std::string(10'000'001, 'x')));
    EXPECT_EQ(open_failure(path), path + ": not well-formed XML: line 3: a text longer than 10000000 bytes, the most "
                                         "the XML parser (libxml2) takes in one text");
}

TEST(HostileFiles, ControlCharactersInQuotedInputAreEscaped)
{
    // U+009B starts an escape sequence on some terminals; XML allows it.
    const std::string path = write_swd("controls.swd", vehicle("1\xC2\x9B"
                                                               "2J"));
    const std::string message = open_failure(path);
    EXPECT_EQ(message.find("\xC2\x9B"), std::string::npos) << message;
    EXPECT_NE(message.find("'1\\u009b2J'"), std::string::npos) << message;
}
