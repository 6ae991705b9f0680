#pragma once
#include <cstddef>
#include <functional>
#include <optional>
#include <string>

// Where the codec's warnings go. Workers of the parallel reader warn at the same time, so the
// channel serialises its messages; a sink never sees two messages at once.
namespace wimdesk {

enum class DiagnosticLevel { warning };

using DiagnosticSink = std::function<void(DiagnosticLevel level, const std::string& message)>;

// Replaces the sink; an empty function restores the default (the bare message on stderr).
// Returns the sink that was installed before.
DiagnosticSink set_diagnostic_sink(DiagnosticSink sink);

void codec_warning(const std::string& message);

// The vehicle (0-based, in file order) that the calling thread reads, for sinks that say where
// a warning arose; the file readers set it around each vehicle.
std::optional<size_t> diagnostic_vehicle();
class DiagnosticVehicle {
public:
    explicit DiagnosticVehicle(size_t index);
    ~DiagnosticVehicle();
    DiagnosticVehicle(const DiagnosticVehicle&) = delete;
    DiagnosticVehicle& operator=(const DiagnosticVehicle&) = delete;

private:
    std::optional<size_t> previous_;
};

}  // namespace wimdesk
