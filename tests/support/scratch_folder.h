#pragma once
// A fresh folder of one test's own in the temporary folder ($TMPDIR, else /tmp), removed with
// everything in it when it goes out of scope: the test run fails when a test leaves files behind.
#include <stdlib.h>

#include <filesystem>
#include <stdexcept>
#include <string>
#include <system_error>

class ScratchFolder {
public:
    explicit ScratchFolder(const std::string& prefix = "wimdesk") : path(make(prefix)) {}
    ~ScratchFolder()
    {
        namespace fs = std::filesystem;
        std::error_code ec;
        // Tests take write permission away to make writes fail; give it back so removal can go in.
        fs::permissions(path, fs::perms::owner_all, fs::perm_options::add, ec);
        for (fs::recursive_directory_iterator it(path, ec), end; !ec && it != end; it.increment(ec)) {
            if (it->is_directory(ec) && !it->is_symlink(ec))
                fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, ec);
        }
        fs::remove_all(path, ec);
    }
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    std::string file(const std::string& name) const { return path + "/" + name; }

    const std::string path;

private:
    static std::string make(const std::string& prefix)
    {
        std::string pattern = (std::filesystem::temp_directory_path() / (prefix + "-XXXXXX")).string();
        if (!::mkdtemp(pattern.data())) throw std::runtime_error("cannot make a folder like " + pattern);
        return pattern;
    }
};

// One folder for the files of a whole test program, removed when the program ends.
inline const ScratchFolder& program_folder()
{
    static const ScratchFolder folder("wimdesk-test");
    return folder;
}
