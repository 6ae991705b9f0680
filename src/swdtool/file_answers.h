#pragma once
// Many files in one call: each file's answer in the order given, a file that fails named and the
// others answered.
#include <functional>
#include <string>
#include <vector>

#include "replacing_file.h"

namespace wimdesk {

// Runs `each` for every file in order. With one file its failure is thrown, as it always was;
// with more, a file that fails is named on standard error (`prefix` and the message, escaped)
// and the others go on. True when every file succeeded.
bool for_each_file(const std::vector<std::string>& files, const std::string& prefix,
                   const std::function<void(const std::string& file)>& each);

// Whether the file is small enough to be answered beside others (a regular file under 1 MiB, a
// .gz under an eighth of that): a larger one fills the cores by itself with its windows.
bool small_file(const std::string& path);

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
