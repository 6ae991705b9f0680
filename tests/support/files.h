#pragma once
// Reading a file the code under test wrote.
#include <fstream>
#include <sstream>
#include <string>

// All bytes of the file, "" when it cannot be read.
inline std::string read_text(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}
