#pragma once
// The document the edit tests work on, and what they compare before and after an edit.
#include <gtest/gtest.h>
#include <libxml/tree.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "tag_path.h"
#include "utilities.h"

namespace editing_fixture {

using namespace wimdesk;

inline const std::string DIR = std::string(WIMDESK_FIXTURES) + "/editing/";

inline std::unique_ptr<SWD> open_fixture()
{
    return std::make_unique<SWD>(DIR + "vehicles.swd", DIR + "vehicle_classes.conf");
}

inline std::string dump(xmlNodePtr node)
{
    if (!node) return "(none)";
    xmlBufferPtr buffer = xmlBufferCreate();
    xmlNodeDump(buffer, node->doc, node, 0, 0);
    std::string out(reinterpret_cast<const char*>(xmlBufferContent(buffer)), size_t(xmlBufferLength(buffer)));
    xmlBufferFree(buffer);
    return out;
}

inline std::string element(const SWD& swd, long long row, const std::string& tag_path)
{
    return dump(find_element(swd.vehicle_at(row), tag_path));
}

// What a failed edit must leave exactly as it was.
struct Snapshot {
    std::string vehicle, tree;
    std::vector<size_t> rows;
    size_t vehicles;
    bool operator==(const Snapshot& o) const
    {
        return vehicle == o.vehicle && tree == o.tree && rows == o.rows && vehicles == o.vehicles;
    }
};

inline Snapshot snapshot(const SWD& swd, long long row)
{
    return {dump(swd.vehicle_at(row)), dump(swd.xml), swd.sorted_indices, swd.vehicles.size()};
}

// A change made to the fixture's tree before a test, to set up a fault.
using Tamper = std::function<void(xmlNodePtr vehicle)>;

inline Tamper unlink_element(const std::string& tag_path)
{
    return [tag_path](xmlNodePtr vehicle) {
        xmlNodePtr e = find_element(vehicle, tag_path);
        ASSERT_NE(e, nullptr) << tag_path;
        xmlUnlinkNode(e);
        xmlFreeNode(e);
    };
}

inline Tamper store(const std::string& tag_path, std::optional<std::string> value)
{
    return [tag_path, value](xmlNodePtr vehicle) {
        xmlNodePtr e = find_element(vehicle, tag_path);
        ASSERT_NE(e, nullptr) << tag_path;
        set_text(e, value);
    };
}

}  // namespace editing_fixture
