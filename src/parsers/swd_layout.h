#pragma once
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "swd.h"
#include "vehicle_boundaries.h"

// What the readers demand of a file before they read a record: an encoding they can read, a
// document that is complete, and every vehicle on a line of its own.
namespace wimdesk {

// Throws "Cannot read FILE: the file is encoded in UTF-16; ..." for byte-order marks and
// declarations of encodings other than UTF-8 and ASCII.
void check_encoding(const std::string& filename, std::string_view bytes);

// The spans of the plain one-line vehicle elements, in file order.
std::vector<Span> one_line_spans(const VehicleBoundaries& boundaries, std::string_view bytes);

// The spans the readers read; throws when the file is cut short or a vehicle is not written one
// per line, rather than read the rest as if the file were whole.
// `scanned`, when given, hears how far the scan is past, so that mapped pages can leave memory.
std::vector<Span> readable_vehicle_spans(const std::string& filename, std::string_view bytes,
                                         const std::function<void(uint64_t done)>& scanned = {});

}  // namespace wimdesk
