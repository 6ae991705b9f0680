#pragma once
#include <libxml/tree.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace wimdesk {

struct TaskControl;

// What a parse did, for tests and benchmarks.
struct LoadReport {
    size_t parts = 1;            // 1: one pass
    std::string refusal;         // why the file was not parsed in parts, when it was not
    std::vector<uint64_t> cuts;  // where each part begins (the head ends at the first), once cut
};

// Each vehicle that equalisation changed, with its weight texts as read, in document order.
using EqualisedElements = std::vector<std::pair<xmlNodePtr, std::vector<std::string>>>;

struct LoadOptions {
    size_t parts = 0;  // 0: one per core for large files; 1: one pass; n: n parts besides the head
    LoadReport* report = nullptr;
    EqualisedElements* equalised = nullptr;
    // False: the weights stay as stored and the axle groups unread (an audit of the stored texts).
    bool equalise = true;
    // Bytes read as done of the file's size, vehicles read as items; a cancel stops the parse,
    // which then throws Cancelled.
    TaskControl* control = nullptr;
    // When set, these bytes are parsed in one pass instead of the file; the path names them.
    const std::string* bytes = nullptr;
    // A file that ends inside a vehicle is told as cut off while written, naming the vehicle,
    // with the parser's words as the detail (the window's words; the batch tools keep the
    // parser's message).
    bool cut_off_in_words = false;
};

// Installs the refusing entity loader (process-wide), readies libxml2 for threads and filters
// its messages (filter_libxml2_messages). Programs call it at start-up before any thread; every
// parse calls it too, which then only filters the messages of its own thread.
void prepare_document_parser();

// Parses an SWD file into a tree (large files in parts on several threads: the same tree as one
// pass), setting the axle weights of every axle group to the group mean as soon as each
// vehicle has been read. Nothing is loaded from outside the file
// (no external entities, no DTD, no network). Throws Error naming the file and the problem, and
// std::bad_alloc when memory ran out (in libxml2 too); the caller owns the returned document.
xmlDocPtr parse_swd_file(const std::string& path, const LoadOptions& options = {});

// Sets every weight of an axle group that holds different weights to the group mean (axle group
// string read as hexadecimal digits). Throws Error naming the problem. True when a weight
// changed; `original` then receives the weight texts as they were.
bool equalise_group_weights(xmlNodePtr vehicle, std::vector<std::string>* original = nullptr);

}  // namespace wimdesk
