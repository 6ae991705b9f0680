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

}  // namespace wimdesk
