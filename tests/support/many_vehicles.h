#pragma once
// A scratch folder with a generated SWD file of many vehicles beside the document fixtures'
// catalogue, for the reads that split a large document into parts. Removed with the object.
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

class ManyVehicles {
public:
    // `vehicle(i)` gives what is inside the i-th <vehicle> element.
    ManyVehicles(const std::string& name, size_t count, const std::function<std::string(size_t)>& vehicle)
        : folder(std::filesystem::temp_directory_path() / ("wimdesk_" + name + "_" + std::to_string(::getpid())))
    {
        std::filesystem::create_directories(folder);
        std::filesystem::copy_file(std::string(WIMDESK_FIXTURES) + "/document/vehicle_classes.conf",
                                   folder / "vehicle_classes.conf", std::filesystem::copy_options::overwrite_existing);
        std::ofstream out(file(), std::ios::binary);
        out << "<?xml version=\"1.0\" ?>\n<swd version=\"1\">\n  <site>\n    <name>Many</name>\n    <vehicles>\n";
        for (size_t i = 0; i < count; ++i) out << "      <vehicle>" << vehicle(i) << "</vehicle>\n";
        out << "    </vehicles>\n  </site>\n</swd>\n";
    }
    ~ManyVehicles() { std::filesystem::remove_all(folder); }
    ManyVehicles(const ManyVehicles&) = delete;
    ManyVehicles& operator=(const ManyVehicles&) = delete;

    std::string file() const { return (folder / "many.swd").string(); }
    std::string catalogue() const { return (folder / "vehicle_classes.conf").string(); }

private:
    std::filesystem::path folder;
};
