#include "app_folder.h"

#include <filesystem>
#include <system_error>

namespace wimdesk {

std::string application_folder()
{
    std::error_code ec;
    auto exe = std::filesystem::canonical("/proc/self/exe", ec);
    if (ec) return ".";
    return exe.parent_path().string();
}

}  // namespace wimdesk
