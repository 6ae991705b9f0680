// Memory that runs out while vehicles are written through libxml2's writer (the nodes the direct
// writing hands to it), or while the nodes around them are: the save fails with std::bad_alloc,
// unwound outside libxml2, whether our code or libxml2's own was refused, libxml2 says nothing
// on the error output, and the next save of the same document gives every byte.
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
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
    s << "<!-- made by hand --><swd><site><name>s</name><operator id=\"7\">Ops</operator><vehicles>\n";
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

std::string whole_stream(const SWD& doc)
{
    std::string out;
    doc.get_swd_generator([&](std::string_view chunk) { out += chunk; });
    return out;
}

TEST(SaveOutOfMemory, EachRefusedAllocationFailsTheSaveAndTheNextSaveIsWhole)
{
    const ScratchFolder folder("save_memory");
    const std::string path = folder.file("commented.swd");
    std::ofstream(path, std::ios::binary) << vehicles_with_comments();
    const SWD doc(path, std::string(WIMDESK_FIXTURES) + "/document/vehicle_classes.conf", LoadOptions{});
    struct Writing {
        const char* name;
        std::function<std::string()> write;
    };
    const Writing writings[] = {
        {"vehicles written directly", [&] { return vehicle_bytes(doc, VehicleSerialiser::Direct); }},
        {"vehicles written by libxml2", [&] { return vehicle_bytes(doc, VehicleSerialiser::Libxml2); }},
        {"the whole stream", [&] { return whole_stream(doc); }},
    };
    for (const bool in_libxml2 : {false, true})
        for (const Writing& writing : writings) {
            SCOPED_TRACE(std::string(writing.name) + (in_libxml2 ? ", libxml2 refused" : ", operator new refused"));
            const std::string whole = writing.write();
            ASSERT_NE(whole.find("<!-- checked by hand -->"), std::string::npos);
            size_t refused = 0;
            for (size_t skip = 0;; ++skip) {
                testing::internal::CaptureStderr();
                if (in_libxml2)
                    test_support::fail_libxml2_allocation(skip);
                else
                    test_support::fail_allocation(skip);
                try {
                    const std::string written = writing.write();
                    const bool failed = test_support::allocation_failed();
                    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
                    if (!failed) break;
                    // libxml2 may do without what it was refused; our own code never does.
                    if (!in_libxml2 || written != whole)
                        ADD_FAILURE() << "allocation " << skip + 1 << " was refused and the save went on";
                } catch (const std::bad_alloc&) {
                    ASSERT_TRUE(test_support::allocation_failed());
                    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
                    ++refused;
                }
                ASSERT_EQ(writing.write(), whole) << "after allocation " << skip + 1;
            }
            EXPECT_GT(refused, 0u);
        }
    EXPECT_NE(whole_stream(doc).find("<operator id=\"7\">Ops</operator>"), std::string::npos);
}

}  // namespace
}  // namespace wimdesk
