#include "ini_reader.h"

#include <fstream>
#include <iterator>
#include <set>

#include "error.h"
#include "number_text.h"
#include "xml_text.h"

namespace wimdesk {

namespace {

constexpr int MAX_INTERPOLATION_DEPTH = 10;
constexpr size_t MAX_VALUE_BYTES = size_t(64) << 10;
constexpr size_t MAX_LOAD_BYTES = size_t(16) << 20;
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

IniFile IniFile::load(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in) return parse("", path);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) return parse("", path);
    return parse(text, path);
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
        ini_.sections_.push_back(Section{header, {}});
        ini_.order_.push_back(header);
        seen_keys_.emplace_back();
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
        std::set<std::string>& keys = current_ == DEFAULTS ? default_keys_ : seen_keys_[size_t(current_)];
        if (!keys.insert(key).second)
            fail(lineno, "key " + quoted(key) + " occurs twice in section " + quoted(section().name));
        section().keys.emplace_back(key, std::string(trim_blanks(stripped.substr(delimiter + 1))));
        key_index_ = long(section().keys.size()) - 1;
    }

    IniFile& ini_;
    const std::string& name_;
    long current_ = NONE;      // section index, NONE or DEFAULTS
    long key_index_ = -1;      // the key that a continuation line extends
    size_t indent_level_ = 0;  // indentation of the line that began the current key
    bool defaults_seen_ = false;
    std::vector<std::set<std::string>> seen_keys_;
    std::set<std::string> default_keys_;
    std::vector<std::string> bad_lines_;  // the first MAX_PROBLEMS
    size_t bad_line_count_ = 0;
};

IniFile IniFile::parse(std::string_view text, const std::string& name)
{
    IniFile ini;
    ini.name_ = name;
    ini.defaults_.name = DEFAULT_SECTION;
    Reader reader(ini, name);
    std::vector<std::string_view> lines = split_lines(text);
    for (size_t i = 0; i < lines.size(); ++i) reader.read_line(i + 1, lines[i]);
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
    if (s)
        for (const auto& kv : s->keys)
            if (kv.first == folded_key) return &kv.second;
    for (const auto& kv : defaults_.keys)
        if (kv.first == folded_key) return &kv.second;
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

std::string IniFile::get(const std::string& section, const std::string& key) const
{
    const Section* s = find(section);
    if (!s) throw Error(name_ + ": no section " + quoted(section));
    std::string folded = fold(key);
    const std::string* value = lookup(s, folded);
    if (!value) throw Error(name_ + ": section " + quoted(section) + ": key " + quoted(key) + " is missing");
    std::string out;
    interpolate(s, key, *value, 1, out);
    expanded_ += out.size();
    if (expanded_ > MAX_LOAD_BYTES)
        throw Error(name_ + ": section " + quoted(section) + ": key " + quoted(key) +
                    ": the values read from the file expand to more than 16 MiB together");
    return out;
}

// Interpolation: only values that hold a "%" are
// interpolated further, each one level deeper.
void IniFile::interpolate(const Section* s, const std::string& key, std::string_view rest, int depth,
                          std::string& out) const
{
    auto fail = [&](const std::string& problem) {
        throw Error(name_ + ": section " + quoted(s->name) + ": key " + quoted(key) + ": " + problem);
    };
    if (depth > MAX_INTERPOLATION_DEPTH) fail("interpolation nested deeper than ten levels");
    auto append = [&](std::string_view text) {
        if (out.size() + text.size() > MAX_VALUE_BYTES) fail("the value expands to more than 64 KiB");
        out += text;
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
                fail("bad interpolation reference " + quoted(rest));
            std::string reference = fold(rest.substr(2, close - 2));
            rest.remove_prefix(close + 2);
            const std::string* value = lookup(s, reference);
            if (!value) fail("interpolation refers to the missing key " + quoted(reference));
            if (value->find('%') != std::string::npos)
                interpolate(s, key, *value, depth + 1, out);
            else
                append(*value);
        } else {
            fail("'%' must be followed by '%' or '(': " + quoted(rest));
        }
    }
}

}  // namespace wimdesk
