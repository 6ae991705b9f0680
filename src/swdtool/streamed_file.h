#pragma once
// The vehicles of one input file (.swd, or .swd.gz through zlib) read window by window on the
// cores, each window a small document of its vehicles: memory holds the windows in flight, never
// the whole file. A file that the windows cannot stand for (a fault of the file, or a shape they
// do not take) is read whole instead, as the window opens it, and so fails with the same message.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "replacing_file.h"
#include "utilities.h"

namespace wimdesk {

// The files and folders of the command line as files: a folder gives its *.swd and *.swd.gz,
// recursively, in name order; a name that is neither is kept (its read names the fault).
std::vector<std::string> expand_inputs(const std::vector<std::string>& given);

// Whether the name ends in ".gz".
bool is_compressed(const std::string& path);

// The catalogue of a file: `given`, else vehicle_classes.conf beside it. Throws Error("COMMAND:
// ...") as the commands have always named a missing one.
std::string catalogue_for(const std::string& command, const std::string& path, const std::string& given);

// A file the codec can map: the file itself (or the standard input's copy), or for a .gz its
// bytes decompressed into a file of the temporary folder that has no name, gone with it.
class ReadableInput {
public:
    explicit ReadableInput(const std::string& given);
    ~ReadableInput();
    ReadableInput(const ReadableInput&) = delete;
    ReadableInput& operator=(const ReadableInput&) = delete;
    const std::string& path() const { return path_; }

private:
    std::string path_;
    int fd_ = -1;
};

// The whole document, as the window opens it (a .gz decompressed first).
std::unique_ptr<SWD> read_whole(const std::string& path, const std::string& catalogue);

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

// Runs `each` for every file in order. With one file its failure is thrown, as it always was;
// with more, a file that fails is named on standard error (`prefix` and the message, escaped)
// and the others go on. True when every file succeeded.
bool for_each_file(const std::vector<std::string>& files, const std::string& prefix,
                   const std::function<void(const std::string& file)>& each);

// A file's answer written to `put` (which may be a buffer); `on_caller` says whether it runs on
// the calling thread (then it may report progress).
using FileAnswer = std::function<void(const std::string& file, const ChunkSink& put, bool on_caller)>;
// What stands before a file's answer in the output once the file has one (a head line, its
// name); asked on the calling thread, in file order.
using Prologue = std::function<std::string(const std::string& file)>;

// The answers of the files in their order, as for_each_file gives them: small files several at
// once on the cores, each answer kept until those before it are written; a large file alone, its
// windows on the cores and its answer streamed. The prologue goes before the first piece an
// answer writes (an answer that writes nothing, as a file that fails, has none).
bool answer_files(const std::vector<std::string>& files, const std::string& prefix, const FileAnswer& answer,
                  const ChunkSink& put, const Prologue& prologue = {});

}  // namespace wimdesk
