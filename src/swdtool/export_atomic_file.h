#pragma once
#include <cstdio>
#include <string>
#include <string_view>

namespace wimdesk {

// A file written beside its target and renamed over it by commit(); dropped unfinished, it
// leaves the target as it was.
class AtomicFile {
public:
    explicit AtomicFile(std::string target);
    AtomicFile(const AtomicFile&) = delete;
    AtomicFile& operator=(const AtomicFile&) = delete;
    ~AtomicFile();

    void write(std::string_view text);
    void commit();

private:
    std::string target_;
    std::string temp_;
    std::FILE* file_ = nullptr;
};

// Writes text to a file through an AtomicFile.
void write_file_atomically(const std::string& target, std::string_view text);

}  // namespace wimdesk
