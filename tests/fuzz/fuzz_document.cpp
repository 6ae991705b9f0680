// The document: open from bytes (through a memory file, as from disk) and write the save
// stream, which must open again.
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <string>

#include "document_load.h"
#include "error.h"
#include "utilities.h"

using namespace wimdesk;

namespace {

std::string catalogue;

// A file that lives in memory, named through /proc so the document opens it by path.
struct MemoryFile {
    explicit MemoryFile(const char* name, const void* data, size_t size) : fd(::memfd_create(name, MFD_CLOEXEC))
    {
        if (fd < 0 || ::write(fd, data, size) != ssize_t(size)) std::abort();
        path = "/proc/self/fd/" + std::to_string(fd);
    }
    ~MemoryFile() { ::close(fd); }
    int fd;
    std::string path;
};

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    prepare_document_parser();
    catalogue = std::string(WIMDESK_FIXTURES) + "/document/vehicle_classes.conf";
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    MemoryFile file("fuzz.swd", data, size);
    std::string saved;
    try {
        SWD doc(file.path, catalogue, LoadOptions{});
        doc.get_swd_generator([&](std::string_view chunk) { saved += chunk; });
    } catch (const Error&) {
        return 0;
    }
    // What the save stream writes opens again.
    MemoryFile again("saved.swd", saved.data(), saved.size());
    try {
        SWD reopened(again.path, catalogue, LoadOptions{});
    } catch (const Error&) {
        std::abort();
    }
    return 0;
}
