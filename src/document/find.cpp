#include "find.h"

#include <algorithm>
#include <cctype>

#include "field_value.h"
#include "utilities.h"

namespace wimdesk {

namespace {

// ASCII folding only: plates and notes are compared as the operator typed them, byte for byte
// beyond that.
std::string folded(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

bool holds(const std::string& text, const std::string& folded_needle)
{
    return folded(text).find(folded_needle) != std::string::npos;
}

}  // namespace

std::vector<long long> find_rows(const SWD& swd, const std::string& needle)
{
    std::vector<long long> rows;
    if (needle.empty()) return rows;
    const std::string wanted = folded(needle);
    const std::vector<TagOp> fields{{"wim/ts", 0}, {"anpr/lp", 0}, {"other/pb/note", 0}};
    const auto count = static_cast<long long>(swd.length());
    for (long long row = 0; row < count; ++row) {
        const std::vector<FieldValue> values = swd.get_text(row, fields);
        const std::string time = to_text(values[0]);
        if (time.compare(0, needle.size(), needle) == 0 || holds(to_text(values[1]), wanted) ||
            holds(to_text(values[2]), wanted))
            rows.push_back(row);
    }
    return rows;
}

}  // namespace wimdesk
