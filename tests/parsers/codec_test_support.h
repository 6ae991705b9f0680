#pragma once
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "codec_diagnostics.h"
#include "files.h"
#include "scratch_folder.h"
#include "vehicle_record.h"

namespace wimdesk {

// Readable values in test failures.
inline void PrintTo(const Float& f, std::ostream* os) { *os << "Float(" << f.text() << ")"; }
inline void PrintTo(const RawFragment& r, std::ostream* os) { *os << "RawFragment(" << r.xml << ")"; }
inline void PrintTo(const OverloadPair& p, std::ostream* os)
{
    *os << "OverloadPair(" << p.max << ", " << p.over << ")";
}
inline void PrintTo(const GroupOverload& g, std::ostream* os)
{
    *os << "GroupOverload(" << g.list.value_or("(none)") << ", " << g.max.text() << ", " << g.over.text() << ")";
}
inline void PrintTo(const DateTime& t, std::ostream* os) { *os << iso_text(t); }

}  // namespace wimdesk

namespace wimdesk::testing {

// Collects the codec's warnings while it lives, then puts the previous sink back.
class CapturedWarnings {
public:
    CapturedWarnings()
    {
        previous_ = set_diagnostic_sink([this](DiagnosticLevel, const std::string& m) { messages.push_back(m); });
    }
    ~CapturedWarnings() { set_diagnostic_sink(previous_); }
    std::vector<std::string> messages;

private:
    DiagnosticSink previous_;
};

inline void write_text(const std::string& path, const std::string& text)
{
    std::ofstream out(path, std::ios::binary);
    out << text;
}

inline std::vector<std::string> keys_of(const VehicleRecord& r)
{
    std::vector<std::string> keys;
    for (const auto& e : r) keys.push_back(e.first);
    return keys;
}

// An SWD file around the given vehicle lines.
inline std::string swd_text(const std::vector<std::string>& vehicle_lines, const std::string& name = "Site")
{
    std::string text =
        "<?xml version=\"1.0\" ?>\n<swd version=\"1\">\n  <site>\n    <name>" + name + "</name>\n    <vehicles>\n";
    for (const std::string& v : vehicle_lines) text += "      " + v + "\n";
    return text + "    </vehicles>\n  </site>\n</swd>\n";
}

}  // namespace wimdesk::testing
