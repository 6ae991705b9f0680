#pragma once
#include <atomic>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

// The INI dialect of vehicle_classes.conf.
namespace wimdesk {

class IniFile {
public:
    // Reads the file at path; a file that cannot be opened reads as empty. Throws Error, naming
    // the file and the problem, when the text breaks the dialect. While cancel is set, reading
    // and every later get() throw Cancelled (see poll()).
    static IniFile load(const std::string& path, const std::atomic<bool>* cancel = nullptr);
    // The same for a text in memory; name stands for the file in messages.
    static IniFile parse(std::string_view text, const std::string& name, const std::atomic<bool>* cancel = nullptr);

    // The section names in file order; DEFAULT is no section of its own and is not listed.
    const std::vector<std::string>& sections() const { return order_; }
    bool has_section(const std::string& section) const;
    // The keys of a section as written there (folded to lower case, file order), DEFAULT's keys
    // for "DEFAULT"; empty for a section the file lacks.
    std::vector<std::string> keys(const std::string& section) const;

    // The uninterpolated value of key (case-insensitive) in section, else in DEFAULT.
    std::optional<std::string> raw(const std::string& section, const std::string& key) const;
    // The interpolated value (%(name)s, %%); throws Error when the key is absent or the
    // interpolation fails. A value may expand to at most 64 KiB, and all values that one IniFile
    // hands out to 16 MiB together; past either, get() fails naming the section and key (nested
    // references would otherwise expand a small file to gigabytes).
    // The work is bounded too, also where the values expand to nothing: a step is one byte of a
    // value read or one reference followed; one get() may take MAX_LOOKUP_STEPS of them, all
    // lookups of one IniFile, failed ones included, MAX_FILE_STEPS together.
    std::string get(const std::string& section, const std::string& key) const;
    static constexpr size_t MAX_LOOKUP_STEPS = size_t(1) << 20;
    static constexpr size_t MAX_FILE_STEPS = size_t(1) << 25;
    // The interpolation steps taken so far.
    size_t steps() const { return steps_; }

    // Passes the hold point "ini" and throws Cancelled when the cancel flag given at loading is
    // set. Reading and interpolation call it every few thousand lines or steps.
    void poll() const;

    // The name given at loading (the file path), for messages.
    const std::string& name() const { return name_; }

private:
    class Reader;
    struct Section {
        std::string name;
        std::vector<std::pair<std::string, std::string>> keys;  // folded key, value
        std::unordered_map<std::string, size_t> at;             // folded key to its place in keys
    };
    struct Expansion;
    const Section* find(const std::string& section) const;
    const std::string* lookup(const Section* s, const std::string& folded_key) const;
    void interpolate(Expansion& e, std::string_view rest, int depth) const;
    // Counts the steps of one lookup and of the file; throws past either bound.
    void charge(Expansion& e, size_t steps) const;

    std::string name_;
    Section defaults_;
    std::vector<Section> sections_;
    std::unordered_map<std::string, size_t> index_;  // section name to its place in sections_
    std::vector<std::string> order_;
    // The bytes that get() has handed out and the steps it took. A loaded file is read by the
    // one thread that loads the catalogue.
    mutable size_t expanded_ = 0;
    mutable size_t steps_ = 0;
    const std::atomic<bool>* cancel_ = nullptr;
};

}  // namespace wimdesk
