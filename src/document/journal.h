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
// tree), or that the part left the tree.
struct JournalChange {
    enum Kind : std::uint8_t { REPLACE = 1, INSERT = 2, REMOVE = 3 };
    Kind kind = REPLACE;
    std::uint64_t key = 0;     // the vehicle: its place in the file, or a number past them for a part
    std::uint64_t origin = 0;  // INSERT: the vehicle divided
    std::uint64_t anchor = 0;  // INSERT: the vehicle it goes before, 0 for the end of its list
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
std::string tail_bytes(xmlDocPtr doc, xmlNodePtr vehicle);
// Parses what vehicle_bytes and tail_bytes wrote into detached nodes for the list; throws Error.
xmlNodePtr parse_vehicle(xmlNodePtr list, const std::string& bytes);
DetachedVehicle parse_part(xmlNodePtr list, const std::string& bytes, const std::string& tail);

// What a journal file holds: its file, when it began, and its complete entries before any damage.
struct JournalContents {
    FileIdentity identity;
    std::int64_t created_ms = 0;
    std::vector<JournalEntry> entries;
    std::uint64_t good_bytes = 0;     // the length up to the end of the last complete entry
    std::vector<std::uint64_t> ends;  // where each entry ends; before the first, good_bytes of none
    std::uint64_t header_bytes = 0;
    size_t lost = 0;  // entries (or torn pieces) after the damage
};

// Throws Error when even the header cannot be read.
JournalContents read_journal(const std::string& path);

// An append-only journal file: each entry goes out length-prefixed and checksummed and is on the
// disk (fsync) before append returns.
class JournalWriter {
public:
    // A new journal for the file.
    static JournalWriter create(const std::string& path, const FileIdentity& identity);
    // Continues one that was read, cutting anything after its last complete entry.
    static JournalWriter resume(const std::string& path, std::uint64_t good_bytes);
    JournalWriter(JournalWriter&& other) noexcept;
    JournalWriter& operator=(JournalWriter&& other) noexcept;
    JournalWriter(const JournalWriter&) = delete;
    JournalWriter& operator=(const JournalWriter&) = delete;
    ~JournalWriter();

    void append(const JournalEntry& entry);  // throws Error with the cause
    const std::string& path() const { return path_; }

private:
    JournalWriter(int fd, std::string path) : fd_(fd), path_(std::move(path)) {}
    void write_frame(const std::string& payload);
    int fd_ = -1;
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
