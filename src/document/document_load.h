#pragma once
#include <libxml/tree.h>

#include <string>
#include <utility>
#include <vector>

namespace wimdesk {

// Parses an SWD file into a tree in one pass, setting the axle weights of every axle group to
// the group mean as soon as each vehicle has been read. Nothing is loaded from outside the file
// (no external entities, no DTD, no network). Throws Error naming the file and the problem; the
// caller owns the returned document.
// Each vehicle that equalisation changed goes into `equalised` with its weight texts as read.
using EqualisedElements = std::vector<std::pair<xmlNodePtr, std::vector<std::string>>>;
xmlDocPtr parse_swd_file(const std::string& path, EqualisedElements* equalised = nullptr);

// Sets every weight of an axle group that holds different weights to the group mean (axle group
// string read as hexadecimal digits). Throws Error naming the problem. True when a weight
// changed; `original` then receives the weight texts as they were.
bool equalise_group_weights(xmlNodePtr vehicle, std::vector<std::string>* original = nullptr);

}  // namespace wimdesk
