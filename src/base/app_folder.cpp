#include "app_folder.h"

#include <filesystem>
#include <system_error>

namespace wimdesk {

namespace {

std::string folder_of_executable()
{
    std::error_code ec;
    auto exe = std::filesystem::canonical("/proc/self/exe", ec);
    if (ec) return ".";
    return exe.parent_path().string();
}

}  // namespace

std::string application_folder()
{
    // Read once: an executable replaced on disk while it runs (an update) reads as "... (deleted)",
    // and every later look for the sprites beside it would fail.
    static const std::string folder = folder_of_executable();
    return folder;
}

}  // namespace wimdesk
