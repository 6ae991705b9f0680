#pragma once
#include <functional>
#include <string>
#include <string_view>

namespace wimdesk {

using ChunkSink = std::function<void(std::string_view)>;

// Writes every chunk that `produce` hands to its sink into a new file beside `target`, flushes it
// to the disk and renames it over `target` only once the whole stream is written. On any failure
// (also one thrown by `produce`) the target keeps its old bytes, the new file is removed and the
// failure is thrown on as an Error naming the target.
void write_file_replacing(const std::string& target, const std::function<void(const ChunkSink&)>& produce);

}  // namespace wimdesk
