#include "file_windows.h"

#include <algorithm>
#include <deque>
#include <future>
#include <memory>
#include <thread>

#include "document_load.h"
#include "error.h"
#include "input_files.h"
#include "tag_path.h"
#include "vehicle_bytes.h"
#include "vehicle_windows.h"

namespace wimdesk {

size_t worker_threads() { return std::clamp<size_t>(std::thread::hardware_concurrency(), 1, 12); }

namespace {

// A few hundred vehicles: their tree is a few MB, and the windows in flight stay far below the
// memory a whole tree takes.
constexpr size_t WINDOW_BYTES = size_t(256) << 10;

std::optional<std::string> site_of(const SWD& doc)
{
    if (!doc.xml || std::string_view(reinterpret_cast<const char*>(doc.xml->name)) != "swd") return std::nullopt;
    return find_text(doc.xml, "site/name");
}

using Taken = std::function<void()>;
// A window's task on a worker: its document made and worked on.
using WindowTask =
    std::function<Taken(const VehicleFrame& frame, const std::string& bytes, size_t first, size_t count)>;

// The windows of the file on the workers, their results taken in file order; the file's frame
// read at the end (`frame_site` gives its site). False when the whole read must decide.
bool run_windows(
    const std::string& path, VehicleFrame frame, const WindowTask& task, StreamedFile& out,
    const std::function<std::optional<std::string>(const VehicleFrame&, std::string_view tail)>& frame_site,
    const std::function<void(size_t done)>& progress)
{
    out = {};
    std::unique_ptr<FileBytes> file;
    try {
        file = std::make_unique<FileBytes>(path);
    } catch (const Error&) {
        return false;  // the whole read names it
    }
    VehicleWindows windows([&](char* buffer, size_t size) { return file->read(buffer, size); }, WINDOW_BYTES);
    prepare_document_parser();

    std::deque<std::future<Taken>> flight;
    const size_t most = 2 * worker_threads();
    bool failed = false;
    size_t done = 0;
    auto take_front = [&] {
        Taken take;
        try {
            take = flight.front().get();
        } catch (const Error&) {
            failed = true;  // the window does not read as the file does: the whole read decides
        }
        flight.pop_front();
        if (!failed) take();
    };
    // A fault of the file or its source makes the whole read decide; a failure of the work or of
    // taking its result (a write) is the caller's.
    auto next = [&](VehicleWindow& w) {
        try {
            return windows.next(w);
        } catch (const Error&) {
            failed = true;
            return false;
        }
    };
    VehicleWindow window;
    try {
        while (!failed && next(window)) {
            if (frame.head.empty()) frame.head = windows.head();
            done += window.count;
            flight.push_back(
                std::async(std::launch::async, [&frame, &task, bytes = std::move(window.bytes), first = window.first,
                                                count = window.count] { return task(frame, bytes, first, count); }));
            window = {};
            while (!failed && flight.size() >= most) take_front();
            if (progress) progress(done);
        }
        while (!failed && !flight.empty()) take_front();
    } catch (...) {
        flight.clear();  // waits for the workers
        throw;
    }
    flight.clear();
    if (failed || windows.vehicles() == 0) return false;
    try {
        if (frame.head.empty()) frame.head = windows.head();
        out.site = frame_site(frame, windows.tail());
    } catch (const Error&) {
        return false;
    }
    out.vehicles = windows.vehicles();
    return true;
}

struct DocFree {
    void operator()(xmlDocPtr doc) const { xmlFreeDoc(doc); }
};

std::optional<std::string> tree_site(xmlDocPtr doc)
{
    xmlNodePtr root = xmlDocGetRootElement(doc);
    if (!root || std::string_view(reinterpret_cast<const char*>(root->name)) != "swd") return std::nullopt;
    return find_text(root, "site/name");
}

}  // namespace

bool read_in_windows(const std::string& path, const std::string& catalogue, const WindowWork& work, StreamedFile& out,
                     const std::function<void(size_t done)>& progress)
{
    return run_windows(
        path, VehicleFrame{path, {}, catalogue},
        [&work](const VehicleFrame& frame, const std::string& bytes, size_t first, size_t count) {
            const std::unique_ptr<SWD> doc = read_vehicles_from_bytes(frame, bytes, count);
            return work(WindowPart{*doc, first});
        },
        out, [](const VehicleFrame& frame, std::string_view tail) { return site_of(*read_frame(frame, tail)); },
        progress);
}

bool read_trees_in_windows(const std::string& path, bool equalise, const TreeWork& work, StreamedFile& out)
{
    return run_windows(
        path, VehicleFrame{path, {}, {}},
        [&work, equalise](const VehicleFrame& frame, const std::string& bytes, size_t first, size_t count) {
            const std::unique_ptr<xmlDoc, DocFree> doc(parse_vehicles_from_bytes(frame, bytes, count, equalise));
            return work(select_elements(xmlDocGetRootElement(doc.get()), "site/vehicles/vehicle"), first);
        },
        out,
        [](const VehicleFrame& frame, std::string_view tail) {
            const std::unique_ptr<xmlDoc, DocFree> doc(parse_frame(frame, tail));
            return tree_site(doc.get());
        },
        {});
}

}  // namespace wimdesk
