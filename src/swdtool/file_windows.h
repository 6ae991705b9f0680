#pragma once
// The vehicles of one input file (.swd, or .swd.gz through zlib) read window by window on the
// cores, each window a small document of its vehicles: memory holds the windows in flight, never
// the whole file. A file that the windows cannot stand for (a fault of the file, or a shape they
// do not take) is for the caller to read whole, as the window opens it, so that it fails with
// the same message.
#include <libxml/tree.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "utilities.h"

namespace wimdesk {

// The workers the windows of a file are read on.
size_t worker_threads();

// What a window's work is given: its small document and where its vehicles stand in the file.
struct WindowPart {
    const SWD& doc;
    size_t first;  // 0-based file position of doc.vehicles[0]
};

// What a pass learnt of the file besides its windows.
struct StreamedFile {
    std::optional<std::string> site;  // site/name, none without one
    size_t vehicles = 0;
};

// On a worker, a window's work; it hands back what to do with its result, which runs on the
// calling thread in file order.
using WindowWork = std::function<std::function<void()>(const WindowPart&)>;

// The work of every window on the cores, what it hands back run in file order. Throws the
// failure of the work or of what it handed back. The file's site and count in `out`. False when
// the file must be read whole (a fault, or a shape the windows do not take, or no vehicle at
// all): the results of the windows before the fault may have been taken then.
bool read_in_windows(const std::string& path, const std::string& catalogue, const WindowWork& work, StreamedFile& out,
                     const std::function<void(size_t done)>& progress = {});

// The same over bare trees of the vehicles (no catalogue needed), weights as stored unless
// `equalise`: the work gets each window's vehicle elements and the file position of the first.
using TreeWork = std::function<std::function<void()>(const std::vector<xmlNodePtr>& vehicles, size_t first)>;
bool read_trees_in_windows(const std::string& path, bool equalise, const TreeWork& work, StreamedFile& out);

}  // namespace wimdesk
