#include "app_folder.h"
#include "schematic.h"

namespace wimdesk {

RenderResources default_resources()
{
    std::string folder = application_folder();
    return RenderResources{folder + "/vehicle_schema/res/sprites", folder + "/arial.ttf"};
}

}  // namespace wimdesk
