#include "marks.h"

#include "tag_path.h"

namespace wimdesk {

namespace {

size_t count_of(xmlNodePtr vehicle, const char* list, const char* item)
{
    xmlNodePtr e = find_element(vehicle, list);
    return e ? child_elements(e, item).size() : 0;
}

}  // namespace

VehicleMarks vehicle_marks(const SWD& swd, const History& history, VehicleId id,
                           const std::vector<std::string>& tag_paths)
{
    VehicleMarks marks;
    xmlNodePtr now = swd.vehicle_by_id(id);
    if (!now) return marks;
    marks.divided = swd.divided_from(id) != 0 || !swd.parts_of(id).empty();
    xmlNodePtr opened = history.as_opened(id);
    if (!opened) {
        // Never touched, or a part made by division: every value is new for a part.
        if (swd.divided_from(id))
            for (size_t i = 0; i < tag_paths.size(); ++i) marks.cells.push_back(i);
        return marks;
    }
    for (size_t i = 0; i < tag_paths.size(); ++i)
        if (find_text(now, tag_paths[i]) != find_text(opened, tag_paths[i])) marks.cells.push_back(i);
    marks.axles = find_text(now, "wim/naxles") != find_text(opened, "wim/naxles") ||
                  count_of(now, "wim/acws", "w") != count_of(opened, "wim/acws", "w") ||
                  count_of(now, "wim/ads", "d") != count_of(opened, "wim/ads", "d");
    return marks;
}

}  // namespace wimdesk
