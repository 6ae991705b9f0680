#pragma once
#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace wimdesk {

using ChunkSink = std::function<void(std::string_view)>;

// Writes every chunk that `produce` hands to its sink into a new file beside `target`, flushes it
// to the disk and renames it over `target` only once the whole stream is written. On any failure
// (also one thrown by `produce`) the target keeps its old bytes, the new file is removed and the
// failure is thrown on as an Error naming the target.
//
// The new file has no name until it is complete where the file system allows that (a killed
// process leaves nothing behind); elsewhere it is named "." NAME ".tmp~" HOST "~" PID "~" N, and
// each write removes such files in its folder whose process on this host is gone and that are
// older than an hour. A target that is a symbolic link keeps the link: the file it leads to is
// replaced (a link that leads nowhere is refused). The new file takes the old one's permissions
// without setuid and setgid, and its group where the user may keep it. Other hard links of the
// old file keep the old bytes.
//
// Only a regular file is replaced. A target that is a character device or a FIFO (a terminal,
// /dev/null, a named pipe) gets the stream written into it as it comes; one that is any other
// kind of node is refused.
void write_file_replacing(const std::string& target, const std::function<void(const ChunkSink&)>& produce);

// As write_file_replacing, with "-" for the standard output: for the output files of commands.
void write_output(const std::string& target, const std::function<void(const ChunkSink&)>& produce);

// The first half of write_file_replacing, for writers of several files that stand together:
// the new file is complete and on the disk, but the target keeps its old bytes until commit().
// Destroyed without commit(), the new file is removed.
class PreparedFile {
public:
    PreparedFile(PreparedFile&&) noexcept;
    PreparedFile& operator=(PreparedFile&&) noexcept;
    ~PreparedFile();

    // Puts the new file in place of the target; throws Error naming the target on failure.
    void commit();

private:
    friend PreparedFile prepare_file_replacing(const std::string&, const std::function<void(const ChunkSink&)>&);
    friend class ReplacingWriter;
    struct Temp;
    explicit PreparedFile(std::unique_ptr<Temp> temp);
    std::unique_ptr<Temp> temp_;
};

// Writes and flushes the new file as write_file_replacing does, without putting it in place. A
// target that exists and is no regular file (nor a folder) is refused: a stream written into a
// device or FIFO could not wait for a commit.
PreparedFile prepare_file_replacing(const std::string& target, const std::function<void(const ChunkSink&)>& produce);

// prepare_file_replacing fed chunk by chunk, for a writer that fills several files at once.
// Destroyed before prepared(), the new file is removed.
class ReplacingWriter {
public:
    explicit ReplacingWriter(const std::string& target);
    ReplacingWriter(ReplacingWriter&&) noexcept;
    ReplacingWriter& operator=(ReplacingWriter&&) noexcept;
    ~ReplacingWriter();

    void write(std::string_view chunk);
    // The complete file, flushed to the disk, to commit with the others; the writer is spent.
    PreparedFile prepared();

private:
    std::unique_ptr<PreparedFile::Temp> temp_;
    std::string buffer_;
};

}  // namespace wimdesk
