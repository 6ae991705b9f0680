#pragma once
// What libxml2's writer writes, collected in a string.
#include <new>
#include <string>

namespace wimdesk {

struct XmlDump {
    std::string bytes;
    bool out_of_memory = false;

    // The writer's callback. Nothing may be thrown through libxml2's frames: a refused allocation
    // ends the dump as a write error, and the caller throws once libxml2 is done.
    static int append(void* context, const char* buffer, int len)
    {
        auto* dump = static_cast<XmlDump*>(context);
        try {
            dump->bytes.append(buffer, size_t(len));
            return len;
        } catch (const std::bad_alloc&) {
            dump->out_of_memory = true;
            return -1;
        }
    }
};

}  // namespace wimdesk
