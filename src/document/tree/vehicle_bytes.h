#pragma once
#include <memory>
#include <string>
#include <string_view>

#include "utilities.h"

// A vehicle's values read from its bytes, exactly as the document of the whole file reads them:
// the one reader of the streaming commands, which never hold the whole tree.
namespace wimdesk {

// The file's bytes before its first vehicle (its declaration, document type, the open swd, site
// and vehicles elements), which every vehicle is read within.
struct VehicleFrame {
    std::string name;       // the file, as messages name it
    std::string head;       // the file up to its first vehicle's "<"
    std::string catalogue;  // vehicle_classes.conf
};

// A document of just these vehicles: `vehicles` holds whole vehicle elements with what stands
// between them, as they lie in the file, and `count` says how many. They are parsed within the
// head and a closed list as the whole file is (entities, encoding, group weights equalised), so
// each element's texts and its `equalised` entry are the whole document's; vehicle k of it
// (identity k + 1) is the file's vehicle `first` + k. Throws Error when they do not read as
// `count` vehicles of the list there: the whole file's parse names the fault then.
std::unique_ptr<SWD> read_vehicles_from_bytes(const VehicleFrame& frame, std::string_view vehicles, size_t count);

// The same as a bare tree, without the catalogue a document needs: the caller frees it. Weights
// stay as stored unless `equalise`, as parse_swd_file's option says.
xmlDocPtr parse_vehicles_from_bytes(const VehicleFrame& frame, std::string_view vehicles, size_t count, bool equalise);

// The head and the end of the file after its last vehicle, read as one document without
// vehicles: the site and everything outside the list. Throws Error as above.
std::unique_ptr<SWD> read_frame(const VehicleFrame& frame, std::string_view tail);
// The same as a bare tree (the caller frees it).
xmlDocPtr parse_frame(const VehicleFrame& frame, std::string_view tail);

}  // namespace wimdesk
