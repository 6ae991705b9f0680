#pragma once
// The inputs of the batch commands: files and folders as given, plain or compressed (.gz, through
// zlib), and the catalogue each file is opened with.
#include <memory>
#include <string>
#include <vector>

#include "standard_input.h"
#include "utilities.h"

struct gzFile_s;  // zlib's

namespace wimdesk {

// The files and folders of the command line as files: a folder gives its *.swd and *.swd.gz,
// recursively, in name order; a name that is neither is kept (its read names the fault).
std::vector<std::string> expand_inputs(const std::vector<std::string>& given);

// Whether the name ends in ".gz".
bool is_compressed(const std::string& path);

// The catalogue of a file: `given`, else vehicle_classes.conf beside it. Throws Error("COMMAND:
// ...") as the commands have always named a missing one.
std::string catalogue_for(const std::string& command, const std::string& path, const std::string& given);

// The bytes of a file, plain or through zlib, read front to back.
class FileBytes {
public:
    explicit FileBytes(const std::string& path);
    ~FileBytes();
    FileBytes(const FileBytes&) = delete;
    FileBytes& operator=(const FileBytes&) = delete;

    // Up to `size` bytes, 0 at the end; throws Error naming the file on a failure.
    size_t read(char* buffer, size_t size);

private:
    InputFile input_;
    std::string name_;
    int fd_ = -1;
    ::gzFile_s* gz_ = nullptr;
};

// A file the codec can map: the file itself (or the standard input's copy), or for a .gz its
// bytes decompressed into a file of the temporary folder that has no name, gone with it.
class ReadableInput {
public:
    explicit ReadableInput(const std::string& given);
    ~ReadableInput();
    ReadableInput(const ReadableInput&) = delete;
    ReadableInput& operator=(const ReadableInput&) = delete;
    const std::string& path() const { return path_; }
    // A message about path() as the user reads it: naming the file given, not its unpacked copy.
    std::string named(const std::string& message) const;

private:
    std::string given_, path_;
    int fd_ = -1;
};

// The whole document, as the window opens it (a .gz decompressed first).
std::unique_ptr<SWD> read_whole(const std::string& path, const std::string& catalogue);

}  // namespace wimdesk
