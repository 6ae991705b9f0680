// The journal file: a header naming the file it belongs to, then one frame per step, each
// length-prefixed and checksummed, written and flushed to the disk before the step returns.
#include "journal.h"

#include <fcntl.h>
#include <libxml/parser.h>
#include <libxml/xmlIO.h>
#include <libxml/xmlsave.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <new>
#include <string>

#include "error.h"
#include "state_folder.h"
#include "xml_dump.h"

namespace wimdesk {

namespace {

// Eight bytes each; the last but one names the version.
const char MAGIC_1[] = "WIMJRNL\n";
const char MAGIC_2[] = "WIMJRN2\n";
constexpr size_t MAGIC_SIZE = 8;
constexpr size_t CHECK_SIZE = 8;
constexpr size_t LENGTH_SIZE = 4;
constexpr size_t EDGE = size_t{64} * 1024;
const std::uint8_t HEADER_TAG = 'H', ENTRY_TAG = 'E';

const char* magic_of(int version) { return version == 1 ? MAGIC_1 : MAGIC_2; }

std::string cause() { return std::strerror(errno); }

// --- little-endian fields ---

void put_u64(std::string& out, std::uint64_t v)
{
    for (int i = 0; i < 8; ++i) out += char(std::uint8_t(v >> (8 * i)));
}
void put_u32(std::string& out, std::uint32_t v)
{
    for (int i = 0; i < 4; ++i) out += char(std::uint8_t(v >> (8 * i)));
}
void put_text(std::string& out, const std::string& text)
{
    put_u64(out, text.size());
    out += text;
}

// Reads fields of a payload; any read past its end marks it broken.
class Fields {
public:
    explicit Fields(std::string_view bytes) : bytes_(bytes) {}
    bool ok() const { return ok_; }
    bool at_end() const { return at_ == bytes_.size(); }
    std::uint64_t u64()
    {
        if (!take(8)) return 0;
        std::uint64_t v = 0;
        for (int i = 0; i < 8; ++i) v |= std::uint64_t(std::uint8_t(bytes_[at_ - 8 + size_t(i)])) << (8 * i);
        return v;
    }
    std::uint8_t u8() { return take(1) ? std::uint8_t(bytes_[at_ - 1]) : 0; }
    std::string text()
    {
        const std::uint64_t n = u64();
        if (!ok_ || n > bytes_.size() - at_) {
            ok_ = false;
            return {};
        }
        std::string t(bytes_.substr(at_, size_t(n)));
        at_ += size_t(n);
        return t;
    }
    void digest(Sha256Digest& d)
    {
        if (!take(d.size())) return;
        std::memcpy(d.data(), bytes_.data() + at_ - d.size(), d.size());
    }

private:
    bool take(size_t n)
    {
        if (!ok_ || n > bytes_.size() - at_) return ok_ = false;
        at_ += n;
        return true;
    }
    std::string_view bytes_;
    size_t at_ = 0;
    bool ok_ = true;
};

std::string check_of(std::string_view framed)
{
    const Sha256Digest d = sha256(framed);
    return std::string(reinterpret_cast<const char*>(d.data()), CHECK_SIZE);
}

std::string frame(const std::string& payload)
{
    std::string out;
    put_u32(out, std::uint32_t(payload.size()));
    out += payload;
    out += check_of(out);
    return out;
}

std::uint32_t length_at(std::string_view bytes, size_t at)
{
    std::uint32_t length = 0;
    for (size_t i = 0; i < LENGTH_SIZE; ++i) length |= std::uint32_t(std::uint8_t(bytes[at + i])) << (8 * i);
    return length;
}

// The payload of the frame at `at`, or none when the frame is cut short, longer than
// `max_frame`, or its check fails. Every payload holds at least its tag: a length of 0 (zeros)
// is no frame, and is told without hashing.
std::optional<std::string_view> frame_at(std::string_view file, size_t at, size_t& next, std::uint32_t max_frame)
{
    if (file.size() - at < LENGTH_SIZE) return std::nullopt;
    const std::uint32_t length = length_at(file, at);
    if (length == 0 || length > max_frame || file.size() - at - LENGTH_SIZE < size_t(length) + CHECK_SIZE)
        return std::nullopt;
    const std::string_view framed = file.substr(at, LENGTH_SIZE + size_t(length));
    if (check_of(framed) != file.substr(at + LENGTH_SIZE + length, CHECK_SIZE)) return std::nullopt;
    next = at + LENGTH_SIZE + length + CHECK_SIZE;
    return framed.substr(LENGTH_SIZE);
}

std::string header_payload(const FileIdentity& id, std::int64_t created)
{
    std::string p(1, char(HEADER_TAG));
    put_u64(p, std::uint64_t(created));
    put_text(p, id.path);
    put_u64(p, id.device);
    put_u64(p, id.inode);
    put_u64(p, id.size);
    put_u64(p, std::uint64_t(id.mtime_ns));
    p.append(reinterpret_cast<const char*>(id.head.data()), id.head.size());
    p.append(reinterpret_cast<const char*>(id.tail.data()), id.tail.size());
    return p;
}

std::string entry_payload(const JournalEntry& entry, int version)
{
    std::string p(1, char(ENTRY_TAG));
    put_u64(p, std::uint64_t(entry.time_ms));
    put_u64(p, entry.changes.size());
    for (const JournalChange& c : entry.changes) {
        p += char(c.kind);
        put_u64(p, c.key);
        put_u64(p, c.origin);
        put_u64(p, c.anchor);
        if (version >= 2) put_u64(p, c.before);
        put_text(p, c.bytes);
        put_text(p, c.tail);
    }
    return p;
}

std::optional<JournalEntry> parse_entry(std::string_view payload, int version)
{
    Fields f(payload);
    if (f.u8() != ENTRY_TAG) return std::nullopt;
    JournalEntry entry;
    entry.time_ms = std::int64_t(f.u64());
    const std::uint64_t count = f.u64();
    if (!f.ok() || count > payload.size()) return std::nullopt;
    for (std::uint64_t i = 0; i < count && f.ok(); ++i) {
        JournalChange c;
        const std::uint8_t kind = f.u8();
        if (kind < JournalChange::REPLACE || kind > JournalChange::REMOVE) return std::nullopt;
        c.kind = JournalChange::Kind(kind);
        c.key = f.u64();
        c.origin = f.u64();
        c.anchor = f.u64();
        if (version >= 2) c.before = f.u64();
        c.bytes = f.text();
        c.tail = f.text();
        entry.changes.push_back(std::move(c));
    }
    if (!f.ok() || !f.at_end()) return std::nullopt;
    return entry;
}

class Descriptor {
public:
    explicit Descriptor(int fd) : fd_(fd) {}
    ~Descriptor()
    {
        if (fd_ >= 0) ::close(fd_);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int get() const { return fd_; }
    int release() { return std::exchange(fd_, -1); }

private:
    int fd_;
};

void write_all(int fd, const std::string& bytes, const std::string& path)
{
    size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) throw Error("Cannot write the journal " + path + ": " + (n < 0 ? cause() : "nothing written"));
        done += size_t(n);
    }
}

void sync_folder_of(const std::string& path)
{
    const std::string folder = path.substr(0, path.rfind('/'));
    Descriptor dir(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (dir.get() >= 0) ::fsync(dir.get());
}

Sha256Digest hash_range(int fd, off_t from, size_t length)
{
    std::string buffer(length, '\0');
    size_t done = 0;
    while (done < length) {
        const ssize_t n = ::pread(fd, buffer.data() + done, length - done, from + off_t(done));
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) throw Error("Cannot read the file: " + cause());
        if (n == 0) break;
        done += size_t(n);
    }
    buffer.resize(done);
    return sha256(buffer);
}

// As the save stream writes a node: ASCII, characters outside it as references.
std::string node_bytes(xmlDocPtr doc, xmlNodePtr node)
{
    XmlDump dump;
    xmlOutputBufferPtr out =
        xmlOutputBufferCreateIO(XmlDump::append, nullptr, &dump, xmlFindCharEncodingHandler("ASCII"));
    if (!out) throw Error("Cannot create the XML output buffer");
    xmlNodeDumpOutput(out, doc, node, 0, 0, "ASCII");
    xmlOutputBufferClose(out);
    if (dump.out_of_memory) throw std::bad_alloc();
    return std::move(dump.bytes);
}

}  // namespace

std::int64_t now_ms()
{
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

FileIdentity identify_file(const std::string& path)
{
    FileIdentity id;
    char resolved[PATH_MAX];
    if (!::realpath(path.c_str(), resolved)) throw Error(path + ": " + cause());
    id.path = resolved;
    Descriptor fd(::open(resolved, O_RDONLY | O_CLOEXEC));
    if (fd.get() < 0) throw Error(path + ": cannot open: " + cause());
    struct stat info {};
    if (::fstat(fd.get(), &info) != 0) throw Error(path + ": cannot read: " + cause());
    id.device = std::uint64_t(info.st_dev);
    id.inode = std::uint64_t(info.st_ino);
    id.size = std::uint64_t(info.st_size);
    id.mtime_ns = std::int64_t(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec;
    const size_t edge = size_t(std::min<std::uint64_t>(EDGE, id.size));
    id.head = hash_range(fd.get(), 0, edge);
    id.tail = hash_range(fd.get(), off_t(id.size - edge), edge);
    return id;
}

// --- keys ---

JournalKeys::JournalKeys(const std::vector<VehicleId>& order) : file_ids_(order), next_(order.size() + 1), plain_(0)
{
    VehicleId top = 0;
    for (VehicleId id : order) top = std::max(top, id);
    file_keys_.assign(order.empty() ? 0 : top + 1, 0);
    for (size_t i = 0; i < order.size(); ++i) file_keys_[order[i]] = i + 1;
}

std::uint64_t JournalKeys::key_of(VehicleId id)
{
    auto it = key_by_id_.find(id);
    if (it != key_by_id_.end()) return it->second;
    if (id >= 1 && id <= plain_) return id;
    if (id < file_keys_.size() && file_keys_[id] != 0) return file_keys_[id];
    const std::uint64_t key = next_++;
    bind(key, id);
    return key;
}

VehicleId JournalKeys::id_of(std::uint64_t key) const
{
    auto it = id_by_key_.find(key);
    if (it != id_by_key_.end()) return it->second;
    if (key >= 1 && key <= plain_) return key;
    if (key >= 1 && key <= file_ids_.size()) return file_ids_[key - 1];
    return 0;
}

void JournalKeys::bind(std::uint64_t key, VehicleId id)
{
    key_by_id_[id] = key;
    id_by_key_[key] = id;
    if (key >= next_) next_ = key + 1;
}

// --- vehicles as bytes ---

std::string vehicle_bytes(xmlDocPtr doc, xmlNodePtr vehicle) { return node_bytes(doc, vehicle); }

std::uint64_t element_checksum(xmlDocPtr doc, xmlNodePtr vehicle)
{
    const Sha256Digest d = sha256(vehicle_bytes(doc, vehicle));
    std::uint64_t sum = 0;
    for (size_t i = 0; i < 8; ++i) sum |= std::uint64_t(d[i]) << (8 * i);
    return sum;
}

std::string tail_bytes(xmlDocPtr doc, xmlNodePtr vehicle)
{
    std::string bytes;
    for (xmlNodePtr t = vehicle->next; t && (t->type == XML_TEXT_NODE || t->type == XML_CDATA_SECTION_NODE);
         t = t->next)
        bytes += node_bytes(doc, t);
    return bytes;
}

namespace {

xmlNodePtr parse_nodes(xmlNodePtr list, const std::string& bytes)
{
    xmlNodePtr nodes = nullptr;
    const xmlParserErrors result = xmlParseInNodeContext(list, bytes.data(), int(bytes.size()),
                                                         XML_PARSE_NONET | XML_PARSE_NOCDATA | XML_PARSE_NOENT, &nodes);
    bool usable = result == XML_ERR_OK && nodes && nodes->type == XML_ELEMENT_NODE;
    for (xmlNodePtr n = nodes ? nodes->next : nullptr; n && usable; n = n->next) usable = n->type == XML_TEXT_NODE;
    if (!usable) {
        xmlFreeNodeList(nodes);
        throw Error("A vehicle of the journal cannot be read");
    }
    return nodes;
}

}  // namespace

xmlNodePtr parse_vehicle(xmlNodePtr list, const std::string& bytes)
{
    xmlNodePtr nodes = parse_nodes(list, bytes);
    if (nodes->next) {
        xmlFreeNodeList(nodes);
        throw Error("A vehicle of the journal cannot be read");
    }
    return nodes;
}

DetachedVehicle parse_part(xmlNodePtr list, const std::string& bytes, const std::string& tail)
{
    xmlNodePtr nodes = parse_nodes(list, bytes + tail);
    DetachedVehicle part;
    part.list = list;
    part.element = nodes;
    for (xmlNodePtr n = nodes->next; n;) {
        xmlNodePtr next = n->next;
        n->prev = n->next = nullptr;
        part.tail.push_back(n);
        n = next;
    }
    nodes->next = nullptr;
    return part;
}

// --- reading ---

namespace {

// Reads a journal file piece by piece, counting what it read.
class JournalFile {
public:
    explicit JournalFile(const std::string& path) : path_(path)
    {
        try {
            fd_ = open_own_file(path, O_RDONLY);
        } catch (const Error& e) {
            throw Error(std::string("Cannot read the journal: ") + e.what());
        }
        struct stat info {};
        if (::fstat(fd_, &info) != 0) {
            const int error = errno;
            ::close(fd_);
            errno = error;
            fail();
        }
        size_ = std::uint64_t(info.st_size);
    }
    ~JournalFile() { ::close(fd_); }
    JournalFile(const JournalFile&) = delete;
    JournalFile& operator=(const JournalFile&) = delete;

    std::uint64_t size() const { return size_; }
    std::uint64_t read() const { return read_; }

    // The `n` bytes at `at`, fewer where the file ends.
    std::string bytes(std::uint64_t at, size_t n)
    {
        std::string out(n, '\0');
        size_t done = 0;
        while (done < n) {
            const ssize_t got = ::pread(fd_, out.data() + done, n - done, off_t(at + done));
            if (got < 0 && errno == EINTR) continue;
            if (got < 0) fail();
            if (got == 0) break;
            done += size_t(got);
        }
        out.resize(done);
        read_ += done;
        return out;
    }

    // The payload of the frame at `at`, none when it is damaged or, `beyond`, would end past
    // `limit` (and is not read); `next` is where the next begins.
    std::optional<std::string> frame(std::uint64_t at, std::uint64_t& next, std::uint32_t max_frame,
                                     std::uint64_t limit, bool& beyond)
    {
        beyond = false;
        if (size_ - at < LENGTH_SIZE + CHECK_SIZE) return std::nullopt;
        const std::string head = bytes(at, LENGTH_SIZE);
        const std::uint32_t length = length_at(head, 0);
        if (length == 0 || length > max_frame || size_ - at - LENGTH_SIZE < std::uint64_t(length) + CHECK_SIZE)
            return std::nullopt;
        if (at + LENGTH_SIZE + length + CHECK_SIZE > limit) {
            beyond = true;
            return std::nullopt;
        }
        const std::string framed = head + bytes(at + LENGTH_SIZE, size_t(length) + CHECK_SIZE);
        size_t after = 0;
        const auto payload = frame_at(framed, 0, after, max_frame);
        if (!payload) return std::nullopt;
        next = at + after;
        return std::string(*payload);
    }

private:
    [[noreturn]] void fail() const { throw Error("Cannot read the journal " + path_ + ": " + cause()); }
    std::string path_;
    int fd_ = -1;
    std::uint64_t size_ = 0, read_ = 0;
};

// Complete frames in `bytes` past its first: what follows a damage.
size_t frames_in(std::string_view bytes, std::uint32_t max_frame)
{
    size_t found = 0;
    for (size_t p = 1; p + LENGTH_SIZE + CHECK_SIZE <= bytes.size();) {
        size_t next = p;
        if (frame_at(bytes, p, next, max_frame)) {
            ++found;
            p = next;
        } else {
            ++p;
        }
    }
    return found;
}

}  // namespace

JournalContents read_journal(const std::string& path, const JournalBounds& bounds, bool keep)
{
    JournalFile file(path);
    JournalContents contents;
    const std::string magic = file.bytes(0, MAGIC_SIZE);
    if (magic == std::string(MAGIC_1, MAGIC_SIZE))
        contents.version = 1;
    else if (magic == std::string(MAGIC_2, MAGIC_SIZE))
        contents.version = 2;
    else
        throw Error("The journal " + path + " is no journal");
    std::uint64_t at = MAGIC_SIZE;
    bool beyond = false;
    const auto header = file.frame(at, at, bounds.frame, UINT64_MAX, beyond);
    if (!header) throw Error("The journal " + path + " has a damaged header");
    Fields f(*header);
    if (f.u8() != HEADER_TAG) throw Error("The journal " + path + " has a damaged header");
    contents.created_ms = std::int64_t(f.u64());
    contents.identity.path = f.text();
    contents.identity.device = f.u64();
    contents.identity.inode = f.u64();
    contents.identity.size = f.u64();
    contents.identity.mtime_ns = std::int64_t(f.u64());
    f.digest(contents.identity.head);
    f.digest(contents.identity.tail);
    if (!f.ok() || !f.at_end()) throw Error("The journal " + path + " has a damaged header");

    contents.header_bytes = at;
    contents.last_ms = contents.created_ms;
    bool damaged = false;
    const std::uint64_t limit = std::max(bounds.total, contents.header_bytes);
    while (at < file.size()) {
        std::uint64_t next = at;
        const auto payload = file.frame(at, next, bounds.frame, limit, beyond);
        if (beyond) {
            // a frame that would end past the bound is not read: the journal is cut there
            contents.cut = true;
            break;
        }
        auto entry = payload ? parse_entry(*payload, contents.version) : std::nullopt;
        if (!entry) {
            damaged = true;
            break;
        }
        ++contents.count;
        contents.last_ms = entry->time_ms;
        if (keep) contents.entries.push_back(std::move(*entry));
        at = next;
        contents.ends.push_back(at);
    }
    contents.good_bytes = at;
    if (damaged) {
        // Whatever follows the damage is lost: the damaged piece, and every complete frame found
        // further on (replaying them past a gap would build on a state that never was).
        const std::string rest = file.bytes(at, size_t(std::min(bounds.scan, file.size() - at)));
        contents.lost = 1 + frames_in(rest, bounds.frame);
    }
    contents.read = file.read();
    return contents;
}

// --- writing ---

JournalWriter JournalWriter::create(const std::string& path, const FileIdentity& identity, int version)
{
    // O_EXCL: a new file, never one that is there (nor a link's target).
    Descriptor fd(::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC | O_APPEND, 0600));
    if (fd.get() < 0) throw Error("Cannot create the journal " + path + ": " + cause());
    write_all(fd.get(), std::string(magic_of(version), MAGIC_SIZE) + frame(header_payload(identity, now_ms())), path);
    if (::fsync(fd.get()) != 0) throw Error("Cannot write the journal " + path + ": " + cause());
    sync_folder_of(path);
    return JournalWriter(fd.release(), path, version);
}

JournalWriter::JournalWriter(JournalWriter&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)), version_(other.version_), path_(std::move(other.path_))
{}

JournalWriter& JournalWriter::operator=(JournalWriter&& other) noexcept
{
    if (this != &other) {
        if (fd_ >= 0) ::close(fd_);
        fd_ = std::exchange(other.fd_, -1);
        version_ = other.version_;
        path_ = std::move(other.path_);
    }
    return *this;
}

JournalWriter::~JournalWriter()
{
    if (fd_ >= 0) ::close(fd_);
}

void JournalWriter::write_frame(const std::string& payload, bool sync_now)
{
    if (fd_ < 0) throw Error("The journal is closed");
    write_all(fd_, frame(payload), path_);
    if (sync_now) sync();
}

void JournalWriter::sync()
{
    if (fd_ < 0) throw Error("The journal is closed");
    if (::fdatasync(fd_) != 0) throw Error("Cannot write the journal " + path_ + ": " + cause());
}

void JournalWriter::append(const JournalEntry& entry, bool sync_now)
{
    write_frame(entry_payload(entry, version_), sync_now);
}

// --- the folder ---

std::string journal_folder() { return state_folder() + "/journals"; }

std::string stale_journal_folder() { return journal_folder() + "/stale"; }

namespace {

std::string prefix_of(const std::string& canonical_path)
{
    return hex_text(sha256(canonical_path)).substr(0, 32) + "-";
}

}  // namespace

std::string new_journal_path(const std::string& canonical_path)
{
    using namespace std::chrono;
    const auto us = duration_cast<microseconds>(system_clock::now().time_since_epoch()).count();
    return journal_folder() + "/" + prefix_of(canonical_path) + std::to_string(us) + "-" + std::to_string(::getpid()) +
           ".journal";
}

std::vector<std::string> journals_of(const std::string& folder, const std::string& canonical_path)
{
    std::vector<std::string> names;
    DIR* dir = ::opendir(folder.c_str());
    if (!dir) return names;
    const std::string prefix = prefix_of(canonical_path);
    while (const dirent* e = ::readdir(dir)) {
        const std::string name = e->d_name;
        if (name.compare(0, prefix.size(), prefix) == 0 && name.size() > 8 &&
            name.compare(name.size() - 8, 8, ".journal") == 0)
            names.push_back(name);
    }
    ::closedir(dir);
    // The names carry the microseconds of their start: the order of names is the order of time
    // (same number of digits for centuries).
    std::sort(names.begin(), names.end());
    for (std::string& n : names) n.insert(0, folder + "/");
    return names;
}

}  // namespace wimdesk
