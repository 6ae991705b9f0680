#pragma once
#include <functional>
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

}  // namespace wimdesk
