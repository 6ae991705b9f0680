#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

// The vehicles of an SWD file in windows of about a fixed size, read front to back from any
// source of bytes (a file, a decompressor): memory holds a window, never the file.
namespace wimdesk {

// Reads up to `size` bytes into `buffer`; 0 at the end. Throws on a failure.
using ByteSource = std::function<size_t(char* buffer, size_t size)>;

// A run of whole vehicle elements with the bytes between them, as they stand in the file.
struct VehicleWindow {
    std::string bytes;
    size_t first = 0;     // the 0-based number of its first vehicle in the file
    size_t count = 0;     // vehicles in it, at least one
    uint64_t offset = 0;  // where its bytes begin in the file
};

class VehicleWindows {
public:
    explicit VehicleWindows(ByteSource source, size_t window_bytes = size_t(1) << 20);

    // The next window, false after the last. The bytes before the first vehicle are the head,
    // those after the last the tail; a file without vehicles has only a head.
    bool next(VehicleWindow& window);
    const std::string& head() const { return head_; }
    // Complete once next() gave false.
    const std::string& tail() const { return rest_; }
    size_t vehicles() const { return vehicles_; }

private:
    bool fill(size_t at_least);

    ByteSource source_;
    size_t window_bytes_;
    std::string head_, rest_;
    uint64_t rest_offset_ = 0;
    size_t vehicles_ = 0;
    bool headed_ = false, ended_ = false;
};

}  // namespace wimdesk
