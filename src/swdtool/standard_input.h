#pragma once
#include <string>

namespace wimdesk {

// A file to read as named on the command line, "-" for the standard input, which the readers
// open as /dev/stdin (and messages name so). The readers map their input and read it more than
// once, so a standard input that is no regular file (a pipe) is copied first into a file of the
// temporary folder ($TMPDIR, else /tmp) that has no name (or loses it at once), which then
// stands in for the standard input: nothing is left behind, whatever ends the run.
class InputFile {
public:
    explicit InputFile(const std::string& given);

    // The path the readers open.
    const std::string& path() const { return path_; }

private:
    std::string path_;
};

}  // namespace wimdesk
