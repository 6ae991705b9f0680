#include "catalogue_files.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>

#include "error.h"
#include "replacing_file.h"

namespace wimdesk {

namespace {

namespace fs = std::filesystem;

std::string read_whole(const fs::path& file)
{
    std::ifstream in(file, std::ios::binary);
    if (!in) throw Error(file.string() + ": cannot read: " + std::strerror(errno));
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) throw Error(file.string() + ": cannot read");
    return bytes;
}

bool same_folder(const fs::path& a, const fs::path& b)
{
    std::error_code ec;
    return fs::equivalent(a, b, ec);
}

}  // namespace

std::string folder_of(const std::string& data_file)
{
    const fs::path file(data_file);
    return file.has_parent_path() ? file.parent_path().string() : std::string(".");
}

bool catalogue_beside(const std::string& data_file)
{
    std::error_code ec;
    return fs::is_regular_file(fs::path(folder_of(data_file)) / CATALOGUE_FILE_NAME, ec);
}

std::vector<std::string> copy_catalogue(const std::string& from_folder, const std::string& to_folder)
{
    const fs::path from(from_folder), to(to_folder);
    std::error_code ec;
    if (!fs::is_regular_file(from / CATALOGUE_FILE_NAME, ec))
        throw Error((from / CATALOGUE_FILE_NAME).string() + ": no catalogue to copy");
    if (same_folder(from, to)) return {};

    // Everything is read before anything is written: a failed read leaves the target folder as it was.
    std::vector<std::pair<std::string, std::string>> files;
    files.emplace_back(CATALOGUE_FILE_NAME, read_whole(from / CATALOGUE_FILE_NAME));
    if (fs::is_regular_file(from / CHECKS_FILE_NAME, ec))
        files.emplace_back(CHECKS_FILE_NAME, read_whole(from / CHECKS_FILE_NAME));

    std::vector<std::string> copied;
    for (const auto& file : files) {  // no structured binding: C++17 lambdas cannot capture one
        const std::string& bytes = file.second;
        write_file_replacing((to / file.first).string(), [&](const ChunkSink& sink) { sink(bytes); });
        copied.push_back(file.first);
    }
    return copied;
}

}  // namespace wimdesk
