#include "codec_diagnostics.h"

#include <cstdio>
#include <mutex>

namespace wimdesk {

namespace {

std::mutex& channel_mutex()
{
    static std::mutex m;
    return m;
}

DiagnosticSink& current_sink()
{
    static DiagnosticSink sink;
    return sink;
}

thread_local std::optional<size_t> vehicle_read;

}  // namespace

std::optional<size_t> diagnostic_vehicle() { return vehicle_read; }

DiagnosticVehicle::DiagnosticVehicle(size_t index) : previous_(vehicle_read) { vehicle_read = index; }
DiagnosticVehicle::~DiagnosticVehicle() { vehicle_read = previous_; }

DiagnosticSink set_diagnostic_sink(DiagnosticSink sink)
{
    std::lock_guard<std::mutex> lock(channel_mutex());
    std::swap(sink, current_sink());
    return sink;
}

void codec_warning(const std::string& message)
{
    std::lock_guard<std::mutex> lock(channel_mutex());
    if (current_sink()) {
        current_sink()(DiagnosticLevel::warning, message);
    } else {
        std::fprintf(stderr, "%s\n", message.c_str());
    }
}

}  // namespace wimdesk
