#pragma once
#include <sys/types.h>

#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "sha256.h"
#include "utilities.h"

namespace wimdesk {

// What identifies the file a journal belongs to: a journal is replayed only onto the very file.
struct FileIdentity {
    std::string path;  // canonical (realpath)
    std::uint64_t device = 0, inode = 0, size = 0;
    std::int64_t mtime_ns = 0;
    Sha256Digest head{}, tail{};  // of the first and the last 64 KiB

    bool operator==(const FileIdentity& o) const
    {
        return path == o.path && device == o.device && inode == o.inode && size == o.size && mtime_ns == o.mtime_ns &&
               head == o.head && tail == o.tail;
    }
    bool operator!=(const FileIdentity& o) const { return !(*this == o); }
};

FileIdentity identify_file(const std::string& path);  // throws Error with the cause

// One vehicle after a step: its element (with the text after it, for a part that enters the
// tree), or that the part left the tree; and a checksum of the element the step changed, so that
// a replay changes only the very vehicle it was made to.
struct JournalChange {
    enum Kind : std::uint8_t { REPLACE = 1, INSERT = 2, REMOVE = 3 };
    Kind kind = REPLACE;
    std::uint64_t key = 0;     // the vehicle: its place in the file, or a number past them for a part
    std::uint64_t origin = 0;  // INSERT: the vehicle divided
    std::uint64_t anchor = 0;  // INSERT: the vehicle it goes before, 0 for the end of its list
    std::uint64_t before = 0;  // REPLACE, REMOVE: element_checksum of the element before the step
    std::string bytes;         // REPLACE, INSERT: the element; INSERT: followed by its tail text
    std::string tail;
};

struct JournalEntry {
    std::int64_t time_ms = 0;  // when it was written
    std::vector<JournalChange> changes;
};

// Vehicles of the document to the keys of the journal and back. Vehicles of the file are their
// place in it; parts made later get keys past them.
class JournalKeys {
public:
    // The file as opened: its vehicles are 1 to `count`, in file order, with the same identities.
    explicit JournalKeys(std::uint64_t count = 0) : next_(count + 1), plain_(count) {}
    // The file just written: `order` holds the identities in the file's order.
    explicit JournalKeys(const std::vector<VehicleId>& order);

    std::uint64_t key_of(VehicleId id);        // a new key for a vehicle it does not know
    VehicleId id_of(std::uint64_t key) const;  // 0 when unknown
    void bind(std::uint64_t key, VehicleId id);

private:
    // The file's vehicles in two flat lists (a million of them take milliseconds, not the tenth
    // of a second of maps); keys bound later go to the maps, which are asked first.
    std::vector<VehicleId> file_ids_;       // key - 1 to identity
    std::vector<std::uint64_t> file_keys_;  // identity to key, 0 for none
    std::unordered_map<VehicleId, std::uint64_t> key_by_id_;
    std::unordered_map<std::uint64_t, VehicleId> id_by_key_;
    std::uint64_t next_;
    std::uint64_t plain_;  // identities 1 to plain_ are keys themselves
};

// The serialised form of one vehicle element and of the text after it, as a save writes them.
std::string vehicle_bytes(xmlDocPtr doc, xmlNodePtr vehicle);
// The first eight bytes of the SHA-256 of vehicle_bytes, as a little-endian number.
std::uint64_t element_checksum(xmlDocPtr doc, xmlNodePtr vehicle);
std::string tail_bytes(xmlDocPtr doc, xmlNodePtr vehicle);
// Parses what vehicle_bytes and tail_bytes wrote into detached nodes for the list; throws Error.
xmlNodePtr parse_vehicle(xmlNodePtr list, const std::string& bytes);
DetachedVehicle parse_part(xmlNodePtr list, const std::string& bytes, const std::string& tail);

// The format: 1 wrote no checksums of the vehicles (its entries cannot be checked against the
// vehicles they were made to), 2 writes them.
constexpr int JOURNAL_VERSION = 2;

// How much of a journal is read: a journal is state of wimdesk's own, but what is in the folder
// may be anything (a full disk's zeros, a copy gone wrong), and opening a file must not read it all.
struct JournalBounds {
    std::uint64_t total = std::uint64_t{256} << 20;  // the entries read, from the start of the file
    std::uint32_t frame = std::uint32_t{64} << 20;   // one frame (one step's after-images)
    std::uint64_t scan = std::uint64_t{16} << 20;    // searched after damage, for the frames lost
};

// What a journal file holds: its file, when it began, and its complete entries before any damage.
struct JournalContents {
    int version = JOURNAL_VERSION;
    FileIdentity identity;
    std::int64_t created_ms = 0;
    std::vector<JournalEntry> entries;  // empty when only counted (read_journal's `keep`)
    size_t count = 0;                   // complete entries
    std::int64_t last_ms = 0;           // the last one's time; created_ms when there is none
    std::uint64_t good_bytes = 0;       // the length up to the end of the last complete entry
    std::vector<std::uint64_t> ends;    // where each entry ends; before the first, good_bytes of none
    std::uint64_t header_bytes = 0;
    size_t lost = 0;         // entries (or torn pieces) after the damage
    bool cut = false;        // the journal goes on beyond JournalBounds::total: the rest was not read
    std::uint64_t read = 0;  // bytes read from the file
};

// Throws Error when even the header cannot be read; entries are kept only with `keep`.
JournalContents read_journal(const std::string& path, const JournalBounds& bounds = {}, bool keep = true);

// An append-only journal file: each entry goes out length-prefixed and checksummed and is on the
// disk (fsync) before append returns.
class JournalWriter {
public:
    // A new journal for the file (never over anything that is there); `version` 1 only for tests
    // of what older programs left.
    static JournalWriter create(const std::string& path, const FileIdentity& identity, int version = JOURNAL_VERSION);
    JournalWriter(JournalWriter&& other) noexcept;
    JournalWriter& operator=(JournalWriter&& other) noexcept;
    JournalWriter(const JournalWriter&) = delete;
    JournalWriter& operator=(const JournalWriter&) = delete;
    ~JournalWriter();

    // Throws Error with the cause. Without `sync` the entry is on the disk only after sync():
    // for many entries written at once.
    void append(const JournalEntry& entry, bool sync = true);
    void sync();
    const std::string& path() const { return path_; }

private:
    JournalWriter(int fd, std::string path, int version) : fd_(fd), version_(version), path_(std::move(path)) {}
    void write_frame(const std::string& payload, bool sync);
    int fd_ = -1;
    int version_ = JOURNAL_VERSION;
    std::string path_;
};

// The journals of the state folder.
std::string journal_folder();        // <state>/journals
std::string stale_journal_folder();  // <state>/journals/stale
// A name for a new journal of the file, unique within the folder.
std::string new_journal_path(const std::string& canonical_path);
// The journals of a file (by its canonical path) in `folder`, oldest first.
std::vector<std::string> journals_of(const std::string& folder, const std::string& canonical_path);

std::int64_t now_ms();

}  // namespace wimdesk
