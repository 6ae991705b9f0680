#include "vehicle_text.h"

#include <libxml/parserInternals.h>
#include <libxml/xmlIO.h>
#include <libxml/xmlsave.h>

#include <charconv>

#include "error.h"
#include "xml_dump.h"
#include "xml_messages.h"

namespace wimdesk {

namespace {

bool is_ascii(const xmlChar* s)
{
    for (; *s; ++s)
        if (*s >= 0x80) return false;
    return true;
}

// What libxml2's encoder accepts from UTF-8 and writes as a character reference.
bool is_xml_char(unsigned cp)
{
    return cp <= 0xD7FF || (cp >= 0xE000 && cp <= 0xFFFD) || (cp >= 0x10000 && cp <= 0x10FFFF);
}

// The length of the UTF-8 sequence at p and its code point; 0 for bytes that are no UTF-8 of
// an XML character.
int decode(const unsigned char* p, unsigned& cp)
{
    const unsigned char c = *p;
    const int length = c >= 0xF8 ? 0 : c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 0;
    if (length == 0) return 0;
    cp = c & (0x7Fu >> length);
    for (int k = 1; k < length; ++k) {
        if ((p[k] & 0xC0) != 0x80) return 0;  // also stops at the terminating zero
        cp = (cp << 6) | (p[k] & 0x3Fu);
    }
    static const unsigned SMALLEST[] = {0, 0, 0x80, 0x800, 0x10000};
    return cp >= SMALLEST[length] && is_xml_char(cp) ? length : 0;
}

bool plain_byte(unsigned char c, bool value)
{
    return c != 0 && c < 0x80 && c != '&' && c != '<' && c != '>' && c != '\r' && (c != '\n' || !value);
}

// Text as libxml2 escapes it and its ASCII encoder writes it: &, <, > as entities, a carriage
// return (and, in a value, a line feed) as a reference, every character outside ASCII as a
// decimal reference. False, with nothing appended, for bytes that are no UTF-8 of an XML
// character: libxml2 then decides what is written.
bool append_text(std::string& out, const xmlChar* content, bool value)
{
    const size_t start = out.size();
    const unsigned char* p = content;
    while (*p) {
        const unsigned char* run = p;
        while (plain_byte(*p, value)) ++p;
        out.append(reinterpret_cast<const char*>(run), size_t(p - run));
        switch (*p) {
        case 0: return true;
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '\r': out += "&#13;"; break;
        case '\n': out += "&#10;"; break;
        default: {
            unsigned cp = 0;
            const int length = decode(p, cp);
            if (length == 0) {
                out.resize(start);
                return false;
            }
            char digits[16];
            const auto end = std::to_chars(digits, digits + sizeof digits, cp).ptr;
            out += "&#";
            out.append(digits, end);
            out += ';';
            p += length - 1;
        }
        }
        ++p;
    }
    return true;
}

}  // namespace

// libxml2's serialiser over an ASCII encoder: characters outside ASCII become decimal character
// references, a carriage return &#13;, and nothing is reformatted.
struct VehicleText::Output {
    Output() : out(xmlOutputBufferCreateIO(XmlDump::append, nullptr, &dump, xmlFindCharEncodingHandler("ASCII")))
    {
        if (!out) throw std::bad_alloc();
        libxml2_refused_memory();  // what an earlier call on this thread left
    }
    ~Output() { xmlOutputBufferClose(out); }
    Output(const Output&) = delete;
    Output& operator=(const Output&) = delete;

    XmlDump dump;
    xmlOutputBufferPtr out;
};

VehicleText::VehicleText() = default;
VehicleText::~VehicleText() = default;

void VehicleText::by_libxml2(std::string& out, xmlDocPtr doc, xmlNodePtr n)
{
    if (!libxml2_) libxml2_ = std::make_unique<Output>();
    libxml2_->dump.bytes.clear();
    xmlNodeDumpOutput(libxml2_->out, doc, n, 0, 0, "ASCII");
    xmlOutputBufferFlush(libxml2_->out);
    // libxml2's own buffer that cannot grow drops the rest of the node and tells only its handler.
    if (libxml2_->dump.out_of_memory || libxml2_refused_memory()) {
        libxml2_.reset();  // a writer that failed stays failed
        throw std::bad_alloc();
    }
    out += libxml2_->dump.bytes;
}

void VehicleText::append_by_libxml2(std::string& out, xmlDocPtr doc, xmlNodePtr vehicle)
{
    by_libxml2(out, doc, vehicle);
    for (xmlNodePtr tail = vehicle->next; tail && tail->type == XML_TEXT_NODE; tail = tail->next)
        by_libxml2(out, doc, tail);
}

void VehicleText::append(std::string& out, xmlDocPtr doc, xmlNodePtr vehicle)
{
    node(out, doc, vehicle, false);
    for (xmlNodePtr tail = vehicle->next; tail && tail->type == XML_TEXT_NODE; tail = tail->next)
        node(out, doc, tail, false);
}

void VehicleText::node(std::string& out, xmlDocPtr doc, xmlNodePtr n, bool value)
{
    if (n->type == XML_TEXT_NODE) {
        if (n->name == xmlStringTextNoenc || (n->content && !append_text(out, n->content, value)))
            by_libxml2(out, doc, n);
        return;
    }
    bool plain = n->type == XML_ELEMENT_NODE && !n->ns && !n->nsDef && is_ascii(n->name);
    for (xmlAttrPtr a = plain ? n->properties : nullptr; a; a = a->next) plain = plain && !a->ns;
    if (!plain) {
        by_libxml2(out, doc, n);
        return;
    }
    const char* name = reinterpret_cast<const char*>(n->name);
    out += '<';
    out += name;
    for (xmlAttrPtr a = n->properties; a; a = a->next) by_libxml2(out, doc, reinterpret_cast<xmlNodePtr>(a));
    if (!n->children) {
        out += "/>";
        return;
    }
    out += '>';
    bool leaf = true;
    for (xmlNodePtr c = n->children; c && leaf; c = c->next) leaf = c->type != XML_ELEMENT_NODE;
    for (xmlNodePtr c = n->children; c; c = c->next) node(out, doc, c, leaf);
    out += "</";
    out += name;
    out += '>';
}

}  // namespace wimdesk
