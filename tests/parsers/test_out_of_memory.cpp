// Memory that runs out while the record reader parses a vehicle, in libxml2 or in our code: the
// read fails with std::bad_alloc (swdtool then says it ran out of memory), never with a message
// that blames the vehicle, or gives the whole record; libxml2 says nothing on the error output.
#include <gtest/gtest.h>

#include <new>
#include <string>

#include "error.h"
#include "failing_allocation.h"
#include "swd_tag_parsers.h"

using namespace wimdesk;

namespace {

const std::string VEHICLE = "<vehicle><wim><ts>2021-05-03-10-00-00-000</ts><axgrps>12</axgrps><acws><w>1</w><w>2</w>"
                            "<w>3</w></acws></wim><other><pb><note>a &amp; b</note></pb><odd x=\"1\"/></other>"
                            "</vehicle>";

// What the read put on the error output besides the reader's own warning of <odd>.
std::string foreign_output()
{
    std::string err = testing::internal::GetCapturedStderr();
    const std::string warning = "UNKNOWN TAG IN OTHER: odd\n";
    for (size_t at = err.find(warning); at != std::string::npos; at = err.find(warning)) err.erase(at, warning.size());
    return err;
}

// The read with the allocation after `skip` refused; true once it needed no more than those.
bool read_refused(size_t skip, bool in_libxml2, bool from_then_on, const VehicleRecord& whole, size_t& refused)
{
    testing::internal::CaptureStderr();
    if (in_libxml2)
        test_support::fail_libxml2_allocation(skip, from_then_on);
    else
        test_support::fail_allocation(skip, from_then_on);
    bool done = false;
    try {
        const VehicleRecord record = parse_vehicle_xml(VEHICLE, 9.81);
        done = !test_support::allocation_failed();
        EXPECT_TRUE(record == whole);
    } catch (const std::bad_alloc&) {
        EXPECT_TRUE(test_support::allocation_failed());
        ++refused;
    } catch (const Error& e) {
        test_support::allocation_failed();
        ADD_FAILURE() << e.what();
    }
    EXPECT_EQ(foreign_output(), "");
    return done;
}

}  // namespace

TEST(RecordReaderOutOfMemory, ARefusedAllocationIsNoFaultOfTheVehicle)
{
    const VehicleRecord whole = parse_vehicle_xml(VEHICLE, 9.81);
    for (const bool in_libxml2 : {false, true})
        for (const bool from_then_on : {false, true}) {
            SCOPED_TRACE(std::string(in_libxml2 ? "libxml2" : "operator new") + (from_then_on ? ", from then on" : ""));
            size_t refused = 0;
            for (size_t skip = 0;; ++skip) {
                SCOPED_TRACE("allocation " + std::to_string(skip + 1));
                if (read_refused(skip, in_libxml2, from_then_on, whole, refused)) break;
            }
            EXPECT_GT(refused, 0u);
        }
}
