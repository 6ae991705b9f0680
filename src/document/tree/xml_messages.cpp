#include "xml_messages.h"

#include <cstdarg>
#include <cstdio>
#include <string>

#include "xml_text.h"

namespace wimdesk {

namespace {

thread_local bool refused = false;
thread_local xmlStructuredErrorFunc parse_handler = nullptr;
thread_local std::string pending;  // a generic message up to its line end

// Called from libxml2's frames: nothing may be thrown.
void print(const std::string& line) noexcept
{
    try {
        std::string text = line;
        while (!text.empty() && (text.back() == '\n' || text.back() == ' ')) text.pop_back();
        if (text.empty()) return;
        std::fputs(("libxml2: " + escape_controls(text) + "\n").c_str(), stderr);
    } catch (...) {
        refused = true;
    }
}

void take_error(void*, xmlErrorPtr error)
{
    if (!error) return;
    if (error->code == XML_ERR_NO_MEMORY) {
        refused = true;
        return;
    }
    if (error->domain == XML_FROM_IO || error->ctxt) return;
    if (parse_handler) {
        parse_handler(nullptr, error);
        return;
    }
    print(error->message ? error->message : "unknown error");
}

void take_message(void*, const char* format, ...)
{
    char piece[1024];
    va_list args;
    va_start(args, format);
    std::vsnprintf(piece, sizeof piece, format, args);
    va_end(args);
    try {
        pending += piece;
        for (size_t end = pending.find('\n'); end != std::string::npos; end = pending.find('\n')) {
            print(pending.substr(0, end));
            pending.erase(0, end + 1);
        }
    } catch (...) {
        refused = true;
        pending.clear();
    }
}

}  // namespace

void filter_libxml2_messages()
{
    thread_local bool taken = false;
    if (taken) return;
    xmlSetStructuredErrorFunc(nullptr, take_error);
    xmlSetGenericErrorFunc(nullptr, take_message);
    xmlThrDefSetStructuredErrorFunc(nullptr, take_error);
    xmlThrDefSetGenericErrorFunc(nullptr, take_message);
    taken = true;
}

void take_libxml2_messages_for_parse(xmlStructuredErrorFunc handler) { parse_handler = handler; }

bool libxml2_refused_memory()
{
    const bool was = refused;
    refused = false;
    return was;
}

}  // namespace wimdesk
