#pragma once
#include <string>
#include <vector>

// The files that belong beside a data file: the catalogue, and the optional check settings.
namespace wimdesk {

constexpr const char CATALOGUE_FILE_NAME[] = "vehicle_classes.conf";
constexpr const char CHECKS_FILE_NAME[] = "wimdesk_checks.conf";

// The folder a data file lies in ("." for a bare name).
std::string folder_of(const std::string& data_file);

// Whether the folder of `data_file` holds a catalogue.
bool catalogue_beside(const std::string& data_file);

// Copies the catalogue of the folder `from_folder` (and the check settings, when there are any)
// into `to_folder`, each file through the replacing write. Returns the names copied; throws Error
// naming the file when there is no catalogue to copy or a file cannot be read or written.
// Copying a folder onto itself copies nothing.
std::vector<std::string> copy_catalogue(const std::string& from_folder, const std::string& to_folder);

}  // namespace wimdesk
