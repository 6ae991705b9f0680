#pragma once
#include <libxml/xmlerror.h>

// What libxml2 says outside a parser context (a node or buffer it could not make, a write that
// failed): by default printed raw on the error output, and often the only sign that it ran out
// of memory, for the function that failed may return nothing telling.
namespace wimdesk {

// Takes libxml2's messages on this thread, and on every thread that starts later: a report that
// it ran out of memory is kept for libxml2_refused_memory, a failed write to one of our buffers
// is left to its writer to report, an error of a parser context to the owner of the context,
// and any other message to the parse running on the thread, if any, or to the error output with
// its control characters escaped.
void filter_libxml2_messages();

// While a parse runs on this thread, `handler` takes the messages that name no parser context
// (the conversion of the parse's input, for one) instead of the error output; null ends it.
void take_libxml2_messages_for_parse(xmlStructuredErrorFunc handler);

// Whether libxml2 reported running out of memory on this thread since the last call.
bool libxml2_refused_memory();

}  // namespace wimdesk
