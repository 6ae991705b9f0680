// Memory that runs out while a file is opened, in our code or in libxml2's, in one pass or in
// parts: the open fails with std::bad_alloc and nothing else, libxml2 says nothing on the error
// output, and an open that went through despite a refusal gives the whole tree.
#include <gtest/gtest.h>
#include <libxml/tree.h>

#include <memory>
#include <new>
#include <string>

#include "document_load.h"
#include "error.h"
#include "failing_allocation.h"

namespace wimdesk {
namespace {

const std::string DIR = std::string(WIMDESK_FIXTURES) + "/document/";

struct DocFree {
    void operator()(xmlDocPtr doc) const { xmlFreeDoc(doc); }
};

// The tree as text and the weights equalisation replaced.
std::string opened(xmlDocPtr doc, const EqualisedElements& equalised)
{
    xmlChar* text = nullptr;
    int size = 0;
    xmlDocDumpMemory(doc, &text, &size);
    std::string out(reinterpret_cast<const char*>(text), size_t(size));
    xmlFree(text);
    for (const auto& [element, weights] : equalised)
        for (const std::string& w : weights) out += "|" + w;
    return out;
}

struct Source {
    const char* name;
    void (*arm)(std::size_t, bool);
};

// Refuses each allocation of the open in turn until the open needs no more than those let through.
void refuse_each_allocation(const std::string& path, const Source& source, bool from_then_on, size_t parts)
{
    EqualisedElements equalised;
    LoadReport report;
    std::unique_ptr<xmlDoc, DocFree> whole(parse_swd_file(path, {parts, &report, &equalised}));
    ASSERT_EQ(report.parts, parts == 1 ? 1u : parts + 1);
    const std::string reference = opened(whole.get(), equalised);
    size_t refused = 0;
    for (size_t skip = 0;; ++skip) {
        SCOPED_TRACE("allocation " + std::to_string(skip + 1));
        testing::internal::CaptureStderr();
        std::string failure;
        std::unique_ptr<xmlDoc, DocFree> doc;
        equalised.clear();
        source.arm(skip, from_then_on);
        try {
            doc.reset(parse_swd_file(path, {parts, nullptr, &equalised}));
        } catch (const std::bad_alloc&) {
            failure = "out of memory";
        } catch (const Error& e) {
            failure = e.what();
        }
        const bool failed = test_support::allocation_failed();
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
        if (!failed) {
            EXPECT_EQ(failure, "");
            break;
        }
        ++refused;
        if (doc)
            EXPECT_EQ(opened(doc.get(), equalised), reference);
        else
            ASSERT_EQ(failure, "out of memory");
    }
    EXPECT_GT(refused, 10u);
}

TEST(LoadOutOfMemory, ARefusedAllocationFailsTheOpenAsOutOfMemory)
{
    const Source sources[] = {{"operator new", test_support::fail_allocation},
                              {"libxml2", test_support::fail_libxml2_allocation}};
    for (const Source& source : sources)
        for (const bool from_then_on : {true, false})
            for (const size_t parts : {size_t(1), size_t(3)}) {
                SCOPED_TRACE(std::string(source.name) + (from_then_on ? ", every allocation from one on" : ", one") +
                             ", " + std::to_string(parts) + " parts");
                refuse_each_allocation(DIR + "nested_vehicles.swd", source, from_then_on, parts);
            }
}

}  // namespace
}  // namespace wimdesk
