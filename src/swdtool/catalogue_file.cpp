#include "catalogue_file.h"

#include <filesystem>
#include <fstream>
#include <system_error>

#include "error.h"
#include "standard_input.h"

namespace wimdesk {

VehicleClasses load_catalogue_file(const std::string& given)
{
    const InputFile input(given);
    const std::string& path = input.path();
    std::error_code ec;
    if (!std::filesystem::exists(path, ec)) throw Error(path + ": no such file");
    if (std::filesystem::is_directory(path, ec)) throw Error(path + ": is a directory");
    if (!std::ifstream(path)) throw Error(path + ": cannot be opened");
    return VehicleClasses(path);
}

}  // namespace wimdesk
