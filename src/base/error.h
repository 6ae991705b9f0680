#pragma once
#include <stdexcept>
#include <string>

namespace wimdesk {

// The one failure type of the document, the catalogue, the renderer and the codec. Its message is
// the exact text the user or the caller sees ("Cannot remove that axle").
class Error : public std::runtime_error {
public:
    explicit Error(const std::string& message) : std::runtime_error(message) {}
};

}  // namespace wimdesk
