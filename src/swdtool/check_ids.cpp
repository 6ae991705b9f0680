#include "check_ids.h"

#include "checks.h"

namespace wimdesk {

namespace {

[[noreturn]] void unknown_check(const CommandLine& line, const std::string& id)
{
    std::string all;
    for (const CheckInfo& c : check_table()) {
        if (!all.empty()) all += ", ";
        all += c.id;
    }
    line.refuse("no check has the id '" + id + "' (" + all + ")");
}

}  // namespace

std::set<std::string> check_ids(const CommandLine& line, const std::string& list)
{
    std::set<std::string> ids;
    size_t start = 0;
    for (;;) {
        size_t comma = list.find(',', start);
        std::string id = list.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
        bool known = false;
        for (const CheckInfo& c : check_table()) known = known || id == c.id;
        if (!known) unknown_check(line, id);
        ids.insert(id);
        if (comma == std::string::npos) return ids;
        start = comma + 1;
    }
}

}  // namespace wimdesk
