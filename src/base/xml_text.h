#pragma once
#include <string>
#include <string_view>

namespace wimdesk {

// Character data as both writers put it into an element: "&", "<" and ">" as entities,
// everything else unchanged.
inline void append_escaped(std::string& out, std::string_view text)
{
    for (char c : text) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        default: out += c;
        }
    }
}

// As append_escaped, and line feeds and carriage returns as character references: for writers
// whose readers take one line for one record.
inline void append_escaped_on_one_line(std::string& out, std::string_view text)
{
    for (char c : text) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '\n': out += "&#10;"; break;
        case '\r': out += "&#13;"; break;
        default: out += c;
        }
    }
}

// Where the first character stands that an XML 1.0 file cannot hold, not even as a reference
// (control characters other than tab, line feed and carriage return; U+FFFE and U+FFFF; UTF-16
// surrogates), and how many bytes it takes; npos when there is none.
inline std::string_view::size_type find_unwritable_character(std::string_view text, size_t* length = nullptr)
{
    for (size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        const bool control = c < 0x20 && c != '\t' && c != '\n' && c != '\r';
        const bool three = i + 2 < text.size();
        const bool non_character = c == 0xEF && three && static_cast<unsigned char>(text[i + 1]) == 0xBF &&
                                   (static_cast<unsigned char>(text[i + 2]) & 0xFE) == 0xBE;
        const bool surrogate = c == 0xED && three && static_cast<unsigned char>(text[i + 1]) >= 0xA0;
        const size_t n = control ? 1 : non_character || surrogate ? 3 : 0;
        if (n) {
            if (length) *length = n;
            return i;
        }
    }
    return std::string_view::npos;
}

// Control characters and other bytes that a terminal would act on, as \xNN (C1 controls as
// \u00NN), handed to put(const char*, size_t) piece by piece: no allocation, for messages printed
// when memory ran out.
template <class Put>
void put_escaped_controls(std::string_view text, Put&& put)
{
    static constexpr char HEX[] = "0123456789abcdef";
    size_t plain = 0;  // where the bytes not yet handed on start
    for (size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        // C1 controls (U+0080 to U+009F) start escape sequences on some terminals too.
        const auto next = i + 1 < text.size() ? static_cast<unsigned char>(text[i + 1]) : 0;
        const bool c1 = c == 0xC2 && next >= 0x80 && next <= 0x9F;
        if (!c1 && c >= 0x20 && c != 0x7F) continue;
        put(text.data() + plain, i - plain);
        const unsigned code = c1 ? next : c;
        const char u[] = {'\\', 'u', '0', '0', HEX[code >> 4], HEX[code & 15]};
        const char x[] = {'\\', 'x', HEX[code >> 4], HEX[code & 15]};
        if (c1)
            put(u, sizeof u);
        else
            put(x, sizeof x);
        i += c1;
        plain = i + 1;
    }
    put(text.data() + plain, text.size() - plain);
}

// Control characters and other bytes that a terminal would act on, as \xNN, for messages that
// quote input (a catalogue line, a file's text).
inline std::string escape_controls(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    put_escaped_controls(text, [&out](const char* piece, size_t size) { out.append(piece, size); });
    return out;
}

}  // namespace wimdesk
