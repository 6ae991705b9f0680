#include "xml_references.h"

#include <cstdint>

#include "error.h"

namespace wimdesk {

namespace {

// Length of the UTF-8 sequence at text[i], or 0 when it is not one.
unsigned byte_at(std::string_view text, size_t k) { return k < text.size() ? static_cast<unsigned char>(text[k]) : 0u; }

// True when the n bytes from text[k] are all continuation bytes.
bool tails(std::string_view text, size_t k, size_t n)
{
    for (size_t j = k; j < k + n; ++j)
        if ((byte_at(text, j) & 0xC0) != 0x80) return false;
    return true;
}

size_t utf8_sequence(std::string_view text, size_t i)
{
    unsigned c = byte_at(text, i);
    if (c < 0x80) return 1;
    if (c >= 0xC2 && c <= 0xDF) return tails(text, i + 1, 1) ? 2 : 0;
    if (c >= 0xE0 && c <= 0xEF) {
        unsigned c1 = byte_at(text, i + 1);
        if ((c == 0xE0 && c1 < 0xA0) || (c == 0xED && c1 > 0x9F)) return 0;  // overlong, surrogate
        return tails(text, i + 1, 2) ? 3 : 0;
    }
    if (c >= 0xF0 && c <= 0xF4) {
        unsigned c1 = byte_at(text, i + 1);
        if ((c == 0xF0 && c1 < 0x90) || (c == 0xF4 && c1 > 0x8F)) return 0;  // overlong, above U+10FFFF
        return tails(text, i + 1, 3) ? 4 : 0;
    }
    return 0;
}

void append_utf8(std::string& out, uint32_t cp)
{
    if (cp < 0x80) {
        out += char(cp);
    } else if (cp < 0x800) {
        out += char(0xC0 | (cp >> 6));
        out += char(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += char(0xE0 | (cp >> 12));
        out += char(0x80 | ((cp >> 6) & 0x3F));
        out += char(0x80 | (cp & 0x3F));
    } else {
        out += char(0xF0 | (cp >> 18));
        out += char(0x80 | ((cp >> 12) & 0x3F));
        out += char(0x80 | ((cp >> 6) & 0x3F));
        out += char(0x80 | (cp & 0x3F));
    }
}

int digit_value(char c, bool hex)
{
    if (c >= '0' && c <= '9') return c - '0';
    if (hex && c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (hex && c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// The code point of "#123" or "#x7B"; 0 when it is none that XML allows.
uint32_t character_reference(std::string_view body)
{
    if (body.size() < 2 || body[0] != '#') return 0;
    bool hex = body[1] == 'x';
    std::string_view digits = body.substr(hex ? 2 : 1);
    if (digits.empty() || digits.size() > 8) return 0;
    uint32_t cp = 0;
    for (char c : digits) {
        int d = digit_value(c, hex);
        if (d < 0) return 0;
        cp = cp * (hex ? 16 : 10) + uint32_t(d);
    }
    bool allowed = cp == 0x9 || cp == 0xA || cp == 0xD || (cp >= 0x20 && cp <= 0xD7FF) ||
                   (cp >= 0xE000 && cp <= 0xFFFD) || (cp >= 0x10000 && cp <= 0x10FFFF);
    return allowed ? cp : 0;
}

const char* named_entity(std::string_view body)
{
    return body == "amp"    ? "&"
           : body == "lt"   ? "<"
           : body == "gt"   ? ">"
           : body == "quot" ? "\""
           : body == "apos" ? "'"
                            : nullptr;
}

void require_utf8(std::string_view bytes)
{
    for (size_t i = 0; i < bytes.size();) {
        size_t n = utf8_sequence(bytes, i);
        if (n == 0) throw Error("The site name is not UTF-8: invalid byte at offset " + std::to_string(i));
        i += n;
    }
}

// A line end in the file's bytes is a line feed to every XML reader, CR LF and a lone CR alike:
// appends one for a carriage return at text[i] and steps over a line feed after it.
bool append_line_end(std::string& out, std::string_view text, size_t& i)
{
    if (text[i] != '\r') return false;
    out += '\n';
    if (i + 1 < text.size() && text[i + 1] == '\n') ++i;
    return true;
}

void append_normalising_line_ends(std::string& out, std::string_view text)
{
    for (size_t i = 0; i < text.size(); ++i)
        if (!append_line_end(out, text, i)) out += text[i];
}

struct Construct {
    std::string_view start, end;
    bool character_data;  // a CDATA section's content is text; comments and instructions are not
};
constexpr Construct CONSTRUCTS[] = {{"<![CDATA[", "]]>", true}, {"<!--", "-->", false}, {"<?", "?>", false}};

// Where the construct that starts at bytes[i] ends, after appending what it contributes; npos
// when none starts there.
size_t skip_construct(std::string& out, std::string_view bytes, size_t i)
{
    for (const Construct& c : CONSTRUCTS) {
        if (bytes.substr(i, c.start.size()) != c.start) continue;
        const size_t end = bytes.find(c.end, i + c.start.size());
        if (end == std::string_view::npos) return std::string_view::npos;
        if (c.character_data)
            append_normalising_line_ends(out, bytes.substr(i + c.start.size(), end - i - c.start.size()));
        return end + c.end.size();
    }
    return std::string_view::npos;
}

}  // namespace

std::string resolve_xml_references(std::string_view bytes)
{
    require_utf8(bytes);
    std::string out;
    out.reserve(bytes.size());
    for (size_t i = 0; i < bytes.size(); ++i) {
        if (bytes[i] == '<') {
            const size_t after = skip_construct(out, bytes, i);
            if (after != std::string_view::npos) {
                i = after - 1;
                continue;
            }
        }
        if (append_line_end(out, bytes, i)) continue;
        size_t semicolon = bytes[i] == '&' ? bytes.find(';', i + 1) : std::string_view::npos;
        if (semicolon == std::string_view::npos || semicolon - i > 12) {
            out += bytes[i];
            continue;
        }
        std::string_view body = bytes.substr(i + 1, semicolon - i - 1);
        if (const char* named = named_entity(body)) {
            out += named;
        } else if (uint32_t cp = character_reference(body)) {
            append_utf8(out, cp);
        } else {
            out += bytes[i];
            continue;
        }
        i = semicolon;
    }
    return out;
}

}  // namespace wimdesk
