#pragma once
#include <stdexcept>
#include <string>
#include <utility>

namespace wimdesk {

// The one failure type of the document, the catalogue, the renderer and the codec. Its message is
// the exact text the user or the caller sees ("Cannot remove that axle"); the detail, when there
// is one, names the rule that refused ("the vehicle has only two axles").
class Error : public std::runtime_error {
public:
    explicit Error(const std::string& message) : std::runtime_error(message) {}
    Error(const std::string& message, std::string detail) : std::runtime_error(message), rule(std::move(detail)) {}

    const std::string& detail() const { return rule; }

private:
    std::string rule;
};

// The work stopped because it was asked to; nothing was changed.
class Cancelled : public Error {
public:
    Cancelled() : Error("Cancelled") {}
};

}  // namespace wimdesk
