#include "partitioned_output.h"

#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>
#include <utility>

#include "error.h"
#include "sha256.h"

namespace wimdesk {

namespace {

const char* const KEYS[] = {"site", "day"};

// Hive's name for the folder of a partition without a value, which the engines read as null.
constexpr std::string_view NULL_FOLDER = "__HIVE_DEFAULT_PARTITION__";

bool is_unreserved(unsigned char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_' ||
           c == '.' || c == '~';
}

std::string percent_encoded(std::string_view text, bool underscore_too)
{
    static const char* const HEX = "0123456789ABCDEF";
    std::string out;
    for (unsigned char c : text) {
        if (is_unreserved(c) && !(underscore_too && c == '_')) {
            out += char(c);
        } else {
            out += '%';
            out += HEX[c >> 4];
            out += HEX[c & 15];
        }
    }
    return out;
}

// The names of the folders in `folder`, not following links: a link in the data set is not ours
// to walk into.
template <class Visit>
void for_each_folder(const std::string& folder, const Visit& visit)
{
    std::error_code ec;
    for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        const auto status = it->symlink_status(ec);
        if (ec) break;
        if (std::filesystem::is_directory(status)) visit(it->path().filename().string());
    }
}

// Each partition of an input holds its file open until all are complete: a file over years of
// days needs more than the usual soft limit of 1024, which the hard limit allows.
void raise_open_file_limit()
{
    struct rlimit limit {};
    if (::getrlimit(RLIMIT_NOFILE, &limit) == 0 && limit.rlim_cur < limit.rlim_max) {
        limit.rlim_cur = limit.rlim_max;
        ::setrlimit(RLIMIT_NOFILE, &limit);
    }
}

void make_folder(const std::string& path)
{
    std::error_code ec;
    std::filesystem::create_directories(path, ec);
    if (ec) throw Error("Cannot make the folder " + path + ": " + ec.message());
}

}  // namespace

std::vector<std::string> partition_keys(const std::string& list)
{
    std::vector<std::string> keys;
    size_t start = 0;
    while (start <= list.size()) {
        size_t comma = list.find(',', start);
        if (comma == std::string::npos) comma = list.size();
        const std::string key = list.substr(start, comma - start);
        bool known = false;
        for (const char* k : KEYS) known = known || key == k;
        if (!known) throw Error("--partition takes site and day, separated by a comma, not \"" + key + "\"");
        for (const std::string& k : keys)
            if (k == key) throw Error("--partition names " + key + " twice");
        keys.push_back(key);
        start = comma + 1;
    }
    return keys;
}

std::string partition_folder(const std::string& key, const std::string& value)
{
    if (value.empty()) return key + "=" + std::string(NULL_FOLDER);
    std::string encoded = percent_encoded(value, false);
    // A value that is the null folder's name is spelt so that it reads as itself.
    if (encoded == NULL_FOLDER) encoded = percent_encoded(value, true);
    return key + "=" + encoded;
}

std::string partition_file_name(const std::string& source_file, const std::string& extension)
{
    // 128 bits: two inputs of one archive never share a name.
    return hex_text(sha256(source_file).data(), 16) + "." + extension;
}

std::string record_day(const VehicleRecord& record)
{
    const RecordValue* ts = record.find("wim_ts");
    const DateTime* t = ts ? std::get_if<DateTime>(ts) : nullptr;
    if (!t) return {};
    char text[32];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d", t->year, t->month, t->day);
    return text;
}

PartitionedInput::PartitionedInput(std::string folder, std::vector<std::string> keys, std::string site,
                                   const std::string& source_file, const std::string& extension, std::string head)
    : folder_(std::move(folder)),
      site_(std::move(site)),
      file_name_(partition_file_name(source_file, extension)),
      head_(std::move(head)),
      keys_(std::move(keys))
{
    std::error_code ec;
    if (std::filesystem::exists(folder_, ec) && !std::filesystem::is_directory(folder_, ec))
        throw Error("Cannot write the data set into " + folder_ + ": it is no folder");
    make_folder(folder_);  // an input without vehicles still clears its old files
    raise_open_file_limit();
}

std::string PartitionedInput::relative_folder(const std::string& day) const
{
    std::string path;
    for (const std::string& key : keys_)
        path += (path.empty() ? "" : "/") + partition_folder(key, key == "day" ? day : site_);
    return path;
}

void PartitionedInput::write(const std::string& day, std::string_view rows)
{
    const std::string relative = relative_folder(day);
    auto it = writers_.find(relative);
    if (it == writers_.end()) {
        const std::string folder = folder_ + "/" + relative;
        make_folder(folder);
        it = writers_.emplace(relative, ReplacingWriter(folder + "/" + file_name_)).first;
        it->second.write(head_);
    }
    it->second.write(rows);
}

void PartitionedInput::finish()
{
    std::vector<PreparedFile> prepared;
    prepared.reserve(writers_.size());
    for (auto& [relative, writer] : writers_) prepared.push_back(writer.prepared());
    for (PreparedFile& file : prepared) file.commit();

    remove_earlier("", 0);
    writers_.clear();
}

// This input's files of earlier runs in partitions it has no rows for any more, at `depth` levels
// below the data set's folder.
void PartitionedInput::remove_earlier(const std::string& relative, size_t depth) const
{
    const std::string folder = relative.empty() ? folder_ : folder_ + "/" + relative;
    if (depth < keys_.size()) {
        const std::string prefix = keys_[depth] + "=";
        std::vector<std::string> below;  // gathered first: removing changes the folder
        for_each_folder(folder, [&](const std::string& name) {
            if (name.compare(0, prefix.size(), prefix) != 0) return;
            std::string path = relative;
            if (!path.empty()) path += '/';
            path += name;
            below.push_back(std::move(path));
        });
        for (const std::string& path : below) remove_earlier(path, depth + 1);
        return;
    }
    struct stat st {};
    const std::string file = folder + "/" + file_name_;
    if (writers_.count(relative) || ::lstat(file.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return;
    if (::unlink(file.c_str()) != 0)
        throw Error("Cannot remove " + file + " of an earlier run: " + std::strerror(errno));
    // Folders left empty go with it; one that holds anything else stays.
    std::string emptied = relative;
    while (!emptied.empty() && ::rmdir((folder_ + "/" + emptied).c_str()) == 0)
        emptied = std::filesystem::path(emptied).parent_path().string();
}

}  // namespace wimdesk
