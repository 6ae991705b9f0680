#include "ini_reader.h"

#include <fstream>
#include <iterator>

#include "error.h"
#include "hold_point.h"
#include "number_text.h"
#include "xml_text.h"

namespace wimdesk {

namespace {

constexpr int MAX_INTERPOLATION_DEPTH = 10;
constexpr size_t MAX_VALUE_BYTES = size_t(64) << 10;
constexpr size_t MAX_LOAD_BYTES = size_t(16) << 20;
// Lines read and interpolation steps taken between two looks at the cancel flag.
constexpr size_t POLL_EVERY = 4096;
// Problems listed in one message; the rest are counted.
constexpr size_t MAX_PROBLEMS = 20;
const char* const DEFAULT_SECTION = "DEFAULT";

std::string fold(std::string_view key)
{
    std::string out(key);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
    return out;
}

std::string_view rtrim(std::string_view text)
{
    while (!text.empty() && is_blank(text.back())) text.remove_suffix(1);
    return text;
}

// Section header: "[", at least one character other than "]", then "]"; the name is the text up to
// the first "]", anything after it is ignored.
std::optional<std::string> section_header(std::string_view stripped)
{
    if (stripped.size() < 3 || stripped.front() != '[') return std::nullopt;
    size_t close = stripped.find(']', 1);
    if (close == std::string_view::npos || close == 1) return std::nullopt;
    return std::string(stripped.substr(1, close - 1));
}

// Lines of a text, ended by "\n", "\r\n" or "\r".
std::vector<std::string_view> split_lines(std::string_view text)
{
    std::vector<std::string_view> lines;
    size_t start = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\n' && text[i] != '\r') continue;
        lines.push_back(text.substr(start, i - start));
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
        start = i + 1;
    }
    if (start < text.size()) lines.push_back(text.substr(start));
    return lines;
}

// Input quoted in a message: control characters escaped, a long text cut to its start.
std::string quoted(std::string_view text)
{
    constexpr size_t SHOWN = 80;
    if (text.size() <= SHOWN) return "'" + escape_controls(text) + "'";
    return "'" + escape_controls(text.substr(0, SHOWN)) + "...'";
}

}  // namespace

IniFile IniFile::load(const std::string& path, const std::atomic<bool>* cancel)
{
    std::ifstream in(path, std::ios::binary);
    if (!in) return parse("", path, cancel);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) return parse("", path, cancel);
    return parse(text, path, cancel);
}

void IniFile::poll() const
{
    pass_point("ini");
    if (cancel_ && cancel_->load(std::memory_order_relaxed)) throw Cancelled();
}

// Reads a text line by line into an IniFile; the state is what a line needs of the lines before it.
class IniFile::Reader {
public:
    Reader(IniFile& ini, const std::string& name) : ini_(ini), name_(name) {}

    void read_line(size_t lineno, std::string_view line)
    {
        std::string_view stripped = trim_blanks(line);
        if (!stripped.empty() && (stripped.front() == '#' || stripped.front() == ';')) return;  // comment
        if (stripped.empty()) {  // blank: inside a value it becomes an empty line of that value
            if (in_value()) value() += '\n';
            return;
        }
        size_t indent = 0;
        while (indent < line.size() && is_blank(line[indent])) ++indent;
        if (in_value() && indent > indent_level_) {  // continuation
            value() += '\n';
            value() += stripped;
            return;
        }
        indent_level_ = indent;
        if (auto header = section_header(stripped)) {
            read_header(lineno, *header);
            return;
        }
        if (current_ == NONE) fail(lineno, "text before the first section header: " + quoted(stripped));
        read_key_line(lineno, stripped);
    }

    void finish()
    {
        if (!bad_lines_.empty()) {
            std::string message = name_ + ": lines that are no section header, key line, comment or continuation:";
            for (size_t i = 0; i < bad_lines_.size(); ++i) message += (i ? ", " : " ") + bad_lines_[i];
            if (bad_line_count_ > bad_lines_.size())
                message += " and " + std::to_string(bad_line_count_ - bad_lines_.size()) + " more";
            throw Error(message);
        }
        // Empty lines at the end of a value are dropped.
        auto trim_values = [](Section& s) {
            for (auto& kv : s.keys) kv.second = std::string(rtrim(kv.second));
        };
        trim_values(ini_.defaults_);
        for (Section& s : ini_.sections_) trim_values(s);
    }

private:
    static constexpr long NONE = -1, DEFAULTS = -2;

    [[noreturn]] void fail(size_t lineno, const std::string& problem) const
    {
        throw Error(name_ + ": line " + std::to_string(lineno) + ": " + problem);
    }
    Section& section() { return current_ == DEFAULTS ? ini_.defaults_ : ini_.sections_[size_t(current_)]; }
    bool in_value() const { return current_ != NONE && key_index_ >= 0; }
    std::string& value() { return section().keys[size_t(key_index_)].second; }

    void read_header(size_t lineno, const std::string& header)
    {
        key_index_ = -1;
        if (header == DEFAULT_SECTION) {  // fallback section
            if (defaults_seen_) fail(lineno, "section " + quoted(header) + " occurs twice");
            defaults_seen_ = true;
            current_ = DEFAULTS;
            return;
        }
        if (ini_.has_section(header)) fail(lineno, "section " + quoted(header) + " occurs twice");
        ini_.index_.emplace(header, ini_.sections_.size());
        ini_.sections_.push_back(Section{header, {}, {}});
        ini_.order_.push_back(header);
        current_ = long(ini_.sections_.size()) - 1;
    }

    void read_key_line(size_t lineno, std::string_view stripped)
    {
        size_t delimiter = stripped.find_first_of("=:");
        if (delimiter == std::string_view::npos) {
            if (++bad_line_count_ <= MAX_PROBLEMS)
                bad_lines_.push_back("line " + std::to_string(lineno) + " " + quoted(stripped));
            return;
        }
        std::string_view raw_key = rtrim(stripped.substr(0, delimiter));
        if (raw_key.empty()) fail(lineno, "key line with an empty key: " + quoted(stripped));
        std::string key = fold(raw_key);
        Section& s = section();
        if (!s.at.emplace(key, s.keys.size()).second)
            fail(lineno, "key " + quoted(key) + " occurs twice in section " + quoted(s.name));
        s.keys.emplace_back(std::move(key), std::string(trim_blanks(stripped.substr(delimiter + 1))));
        key_index_ = long(s.keys.size()) - 1;
    }

    IniFile& ini_;
    const std::string& name_;
    long current_ = NONE;      // section index, NONE or DEFAULTS
    long key_index_ = -1;      // the key that a continuation line extends
    size_t indent_level_ = 0;  // indentation of the line that began the current key
    bool defaults_seen_ = false;
    std::vector<std::string> bad_lines_;  // the first MAX_PROBLEMS
    size_t bad_line_count_ = 0;
};

IniFile IniFile::parse(std::string_view text, const std::string& name, const std::atomic<bool>* cancel)
{
    IniFile ini;
    ini.name_ = name;
    ini.cancel_ = cancel;
    ini.defaults_.name = DEFAULT_SECTION;
    Reader reader(ini, name);
    std::vector<std::string_view> lines = split_lines(text);
    for (size_t i = 0; i < lines.size(); ++i) {
        if (i % POLL_EVERY == 0) ini.poll();
        reader.read_line(i + 1, lines[i]);
    }
    reader.finish();
    return ini;
}

bool IniFile::has_section(const std::string& section) const { return find(section) != nullptr; }

std::vector<std::string> IniFile::keys(const std::string& section) const
{
    const Section* s = section == DEFAULT_SECTION ? &defaults_ : find(section);
    std::vector<std::string> out;
    if (s)
        for (const auto& key : s->keys) out.push_back(key.first);
    return out;
}

const IniFile::Section* IniFile::find(const std::string& section) const
{
    const auto at = index_.find(section);
    return at == index_.end() ? nullptr : &sections_[at->second];
}

const std::string* IniFile::lookup(const Section* s, const std::string& folded_key) const
{
    for (const Section* in : {s, &defaults_}) {
        if (!in) continue;
        const auto at = in->at.find(folded_key);
        if (at != in->at.end()) return &in->keys[at->second].second;
    }
    return nullptr;
}

std::optional<std::string> IniFile::raw(const std::string& section, const std::string& key) const
{
    const Section* s = find(section);
    if (!s) return std::nullopt;
    const std::string* value = lookup(s, fold(key));
    if (!value) return std::nullopt;
    return *value;
}

// One get(): the value so far, and what failures name.
struct IniFile::Expansion {
    const Section* section;
    const std::string& key;
    std::string out;
    size_t steps = 0;

    [[noreturn]] void fail(const IniFile& ini, const std::string& problem) const
    {
        throw Error(ini.name_ + ": section " + quoted(section->name) + ": key " + quoted(key) + ": " + problem);
    }
};

std::string IniFile::get(const std::string& section, const std::string& key) const
{
    poll();
    const Section* s = find(section);
    if (!s) throw Error(name_ + ": no section " + quoted(section));
    std::string folded = fold(key);
    const std::string* value = lookup(s, folded);
    if (!value) throw Error(name_ + ": section " + quoted(section) + ": key " + quoted(key) + " is missing");
    Expansion e{s, key, {}};
    interpolate(e, *value, 1);
    expanded_ += e.out.size();
    if (expanded_ > MAX_LOAD_BYTES) e.fail(*this, "the values read from the file expand to more than 16 MiB together");
    return std::move(e.out);
}

// Interpolation: only values that hold a "%" are interpolated further, each one level deeper.
// Every value read costs its bytes and one step for the reference that led to it.
void IniFile::charge(Expansion& e, size_t steps) const
{
    const size_t before = steps_;
    e.steps += steps;
    steps_ += steps;
    if (e.steps > MAX_LOOKUP_STEPS)
        e.fail(*this, "the interpolation takes more than " + std::to_string(MAX_LOOKUP_STEPS) + " steps");
    if (steps_ > MAX_FILE_STEPS)
        e.fail(*this, "the interpolation of the values read from the file takes more than " +
                          std::to_string(MAX_FILE_STEPS) + " steps together");
    if (before / POLL_EVERY != steps_ / POLL_EVERY) poll();
}

void IniFile::interpolate(Expansion& e, std::string_view rest, int depth) const
{
    if (depth > MAX_INTERPOLATION_DEPTH) e.fail(*this, "interpolation nested deeper than ten levels");
    charge(e, rest.size() + 1);
    auto append = [&](std::string_view text) {
        if (e.out.size() + text.size() > MAX_VALUE_BYTES) e.fail(*this, "the value expands to more than 64 KiB");
        e.out += text;
    };
    while (!rest.empty()) {
        size_t percent = rest.find('%');
        if (percent == std::string_view::npos) {
            append(rest);
            return;
        }
        append(rest.substr(0, percent));
        rest.remove_prefix(percent);
        if (rest.size() >= 2 && rest[1] == '%') {
            append("%");
            rest.remove_prefix(2);
        } else if (rest.size() >= 2 && rest[1] == '(') {
            size_t close = rest.find(')', 2);
            if (close == std::string_view::npos || close == 2 || close + 1 >= rest.size() || rest[close + 1] != 's')
                e.fail(*this, "bad interpolation reference " + quoted(rest));
            std::string reference = fold(rest.substr(2, close - 2));
            rest.remove_prefix(close + 2);
            const std::string* value = lookup(e.section, reference);
            if (!value) e.fail(*this, "interpolation refers to the missing key " + quoted(reference));
            if (value->find('%') != std::string::npos) {
                interpolate(e, *value, depth + 1);
            } else {
                charge(e, value->size() + 1);
                append(*value);
            }
        } else {
            e.fail(*this, "'%' must be followed by '%' or '(': " + quoted(rest));
        }
    }
}

}  // namespace wimdesk
