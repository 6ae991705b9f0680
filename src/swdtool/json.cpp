#include "json.h"

#include <cmath>
#include <cstdio>

#include "number_text.h"

namespace wimdesk {

std::string json_string(std::string_view text)
{
    std::string out = "\"";
    for (unsigned char c : text) {
        switch (c) {
        case '"': out += "\\\""; break;
        case '\\': out += "\\\\"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        default:
            if (c < 0x20) {
                char buf[8];
                std::snprintf(buf, sizeof buf, "\\u%04x", c);
                out += buf;
            } else {
                out += char(c);
            }
        }
    }
    return out + "\"";
}

std::string json_number(double x)
{
    if (!std::isfinite(x)) return json_string(number_text(x));
    return number_text(x);
}

}  // namespace wimdesk
