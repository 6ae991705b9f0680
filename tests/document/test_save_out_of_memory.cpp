// Memory that runs out while vehicles are written through libxml2's writer (the nodes the direct
// writing hands to it): the save fails with std::bad_alloc, unwound outside libxml2, and the
// next save of the same document gives every byte.
#include <gtest/gtest.h>

#include <fstream>
#include <new>
#include <sstream>

#include "failing_allocation.h"
#include "scratch_folder.h"
#include "utilities.h"

namespace wimdesk {
namespace {

std::string vehicles_with_comments()
{
    std::ostringstream s;
    s << "<swd><site><name>s</name><vehicles>\n";
    for (int i = 0; i < 4; ++i)
        s << "<vehicle><wim><ts>2021-05-03-10-00-0" << i << "-000</ts><axgrps>1</axgrps><acws><w>1</w></acws></wim>"
          << "<other><!-- checked by hand --><?pi " << std::string(600, 'x') << "?></other></vehicle>\n";
    s << "</vehicles></site></swd>\n";
    return s.str();
}

std::string vehicle_bytes(const SWD& doc, VehicleSerialiser serialiser)
{
    std::string out;
    doc.write_vehicles(
        doc.save_order(false), [&](std::string_view chunk) { out += chunk; }, 1, serialiser);
    return out;
}

TEST(SaveOutOfMemory, EachRefusedAllocationFailsTheSaveAndTheNextSaveIsWhole)
{
    const ScratchFolder folder("save_memory");
    const std::string path = folder.file("commented.swd");
    std::ofstream(path, std::ios::binary) << vehicles_with_comments();
    const SWD doc(path, std::string(WIMDESK_FIXTURES) + "/document/vehicle_classes.conf", LoadOptions{});
    for (VehicleSerialiser serialiser : {VehicleSerialiser::Direct, VehicleSerialiser::Libxml2}) {
        const std::string whole = vehicle_bytes(doc, serialiser);
        ASSERT_NE(whole.find("<!-- checked by hand -->"), std::string::npos);
        size_t refused = 0;
        for (size_t skip = 0;; ++skip) {
            test_support::fail_allocation(skip);
            try {
                const std::string written = vehicle_bytes(doc, serialiser);
                if (!test_support::allocation_failed()) break;
                ADD_FAILURE() << "allocation " << skip + 1 << " was refused and the save went on";
            } catch (const std::bad_alloc&) {
                ASSERT_TRUE(test_support::allocation_failed());
                ++refused;
            }
            ASSERT_EQ(vehicle_bytes(doc, serialiser), whole) << "after allocation " << skip + 1;
        }
        EXPECT_GT(refused, 0u);
    }
}

}  // namespace
}  // namespace wimdesk
