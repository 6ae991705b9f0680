#include "swd_tag_parsers.h"

#include <libxml/parser.h>
#include <libxml/xmlerror.h>
#include <libxml/xmlsave.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <mutex>
#include <new>
#include <optional>
#include <string_view>

#include "error.h"
#include "number_text.h"
#include "record_time.h"
#include "xml_text.h"

namespace wimdesk {

namespace {

enum class Kind {
    timestamp,
    axle_groups,
    comma_integers,
    floating,
    integer,
    integer_list,
    float_list,
    text,
    overload_pair,
    group_overloads,
};

struct TagKind {
    const char* tag;
    Kind kind;
};

// The order of these tables is the order of the export's columns (docs/swdtool.md, "The table").
constexpr TagKind WIM_TAGS[] = {
    {"ts", Kind::timestamp},         {"ets", Kind::timestamp},     {"lane", Kind::integer},
    {"cls", Kind::integer},          {"cat", Kind::integer},       {"altclss", Kind::integer_list},
    {"naxles", Kind::integer},       {"axconfig", Kind::text},     {"axgrps", Kind::axle_groups},
    {"v", Kind::floating},           {"gvw", Kind::floating},      {"acws", Kind::float_list},
    {"abws", Kind::float_list},      {"ads", Kind::float_list},    {"whlbse", Kind::floating},
    {"rcs", Kind::floating},         {"T", Kind::floating},        {"Tidx", Kind::integer},
    {"temps", Kind::float_list},     {"sss", Kind::float_list},    {"tyretype", Kind::integer_list},
    {"acf", Kind::floating},         {"daf", Kind::floating},      {"prepend", Kind::floating},
    {"append", Kind::floating},      {"tzbias", Kind::integer},    {"nstrps", Kind::integer},
    {"flags", Kind::text},           {"opapp", Kind::text},        {"opmodule", Kind::text},
    {"admpsec", Kind::text},         {"vol", Kind::overload_pair}, {"aol", Kind::group_overloads},
    {"trace", Kind::comma_integers},
};

constexpr TagKind LWH_TAGS[] = {
    {"ts", Kind::timestamp},     {"lane", Kind::integer},      {"lane_id", Kind::integer},
    {"id", Kind::integer},       {"cls", Kind::integer},       {"v", Kind::floating},
    {"height", Kind::integer},   {"width", Kind::integer},     {"length", Kind::integer},
    {"refl_idx", Kind::integer}, {"refl_pos", Kind::integer},  {"gap", Kind::integer},
    {"headway", Kind::integer},  {"occupancy", Kind::integer}, {"trova_i_add_to_offset", Kind::integer},
    {"position", Kind::text},    {"direction", Kind::text},
};

constexpr TagKind ANPR_TAGS[] = {
    {"ts", Kind::timestamp},  {"lane", Kind::integer},        {"lp", Kind::text},       {"country", Kind::text},
    {"location", Kind::text}, {"confidence", Kind::floating}, {"trg_ip", Kind::text},   {"anpr_ip", Kind::text},
    {"cam_addr", Kind::text}, {"axconfig_tiein", Kind::text}, {"vidar_id", Kind::text}, {"lp_coordinates", Kind::text},
    {"hgp", Kind::text},
};

template <size_t N>
const Kind* find_kind(const TagKind (&table)[N], const char* tag)
{
    for (const TagKind& t : table)
        if (std::strcmp(t.tag, tag) == 0) return &t.kind;
    return nullptr;
}

const char* name_of(xmlNodePtr node) { return reinterpret_cast<const char*>(node->name); }

bool is_element(xmlNodePtr node) { return node->type == XML_ELEMENT_NODE; }

bool is_text(xmlNodePtr node) { return node->type == XML_TEXT_NODE || node->type == XML_CDATA_SECTION_NODE; }

// The character data before the element's first child element; no value when there is none.
Text element_text(xmlNodePtr element)
{
    Text text;
    for (xmlNodePtr c = element->children; c && !is_element(c); c = c->next) {
        if (!is_text(c) || !c->content) continue;
        if (!text) text.emplace();
        text->append(reinterpret_cast<const char*>(c->content));
    }
    return text;
}

xmlNodePtr first_child_named(xmlNodePtr element, const char* tag)
{
    for (xmlNodePtr c = element->children; c; c = c->next)
        if (is_element(c) && std::strcmp(name_of(c), tag) == 0) return c;
    return nullptr;
}

// Quotes a value for an error message, cut so that a stray megabyte does not fill the terminal.
std::string quoted(const Text& text)
{
    if (!text) return "no text";
    constexpr size_t limit = 60;
    if (text->size() <= limit) return "'" + *text + "'";
    size_t cut = limit;
    while (cut > 0 && (static_cast<unsigned char>((*text)[cut]) & 0xC0) == 0x80) --cut;
    return "'" + text->substr(0, cut) + "...'";
}

[[noreturn]] void cannot_read(const std::string& what, const char* as, const Text& text)
{
    throw Error("Cannot read " + what + " as " + as + ": " + quoted(text));
}

long long read_integer(const std::string& what, const Text& text)
{
    if (text)
        if (auto v = parse_integer(*text)) return *v;
    cannot_read(what, "an integer", text);
}

double read_number(const std::string& what, const Text& text)
{
    if (text)
        if (auto v = parse_number(*text)) return *v;
    cannot_read(what, "a number", text);
}

DateTime read_timestamp(const std::string& what, const Text& text)
{
    if (text)
        if (auto v = parse_record_time(*text)) return *v;
    cannot_read(what, "a timestamp", text);
}

IntList read_axle_groups(const std::string& what, const Text& text)
{
    IntList groups;
    if (!text || text->empty()) cannot_read(what, "an axle group string", text);
    for (char c : *text) {
        if (c >= '0' && c <= '9')
            groups.push_back(c - '0');
        else if (c >= 'A' && c <= 'Y')
            groups.push_back(c - 'A' + 10);
        else if (c >= 'a' && c <= 'y')
            groups.push_back(c - 'a' + 10);
        else
            cannot_read(what, "an axle group string", text);
    }
    return groups;
}

IntList read_comma_integers(const std::string& what, const Text& text)
{
    if (!text) cannot_read(what, "a comma list of integers", text);
    IntList values;
    std::string_view rest = *text;
    for (size_t n = 1;; ++n) {
        size_t comma = rest.find(',');
        std::string_view piece = rest.substr(0, comma);
        values.push_back(read_integer(what + " piece " + std::to_string(n), std::string(piece)));
        if (comma == std::string_view::npos) break;
        rest.remove_prefix(comma + 1);
    }
    return values;
}

template <typename Read>
auto read_items(const std::string& what, xmlNodePtr element, Read read)
{
    std::vector<decltype(read(what, Text()))> items;
    size_t n = 0;
    for (xmlNodePtr c = element->children; c; c = c->next)
        if (is_element(c)) items.push_back(read(what + " item " + std::to_string(++n), element_text(c)));
    return items;
}

xmlNodePtr required_child(const std::string& what, xmlNodePtr element, const char* tag)
{
    xmlNodePtr child = first_child_named(element, tag);
    if (!child) throw Error("Cannot read " + what + ": no '" + tag + "' element");
    return child;
}

OverloadPair read_overload_pair(const std::string& what, xmlNodePtr element)
{
    xmlNodePtr max = required_child(what, element, "max");
    xmlNodePtr over = required_child(what, element, "over");
    return {read_number(what + "/max", element_text(max)), read_number(what + "/over", element_text(over))};
}

GroupOverloads read_group_overloads(const std::string& what, xmlNodePtr element)
{
    GroupOverloads items;
    size_t n = 0;
    for (xmlNodePtr c = element->children; c; c = c->next) {
        if (!is_element(c)) continue;
        std::string item = what + " item " + std::to_string(++n);
        xmlNodePtr list = required_child(item, c, "list");
        xmlNodePtr max = required_child(item, c, "max");
        xmlNodePtr over = required_child(item, c, "over");
        items.push_back({element_text(list), Float(read_number(item + "/max", element_text(max))),
                         Float(read_number(item + "/over", element_text(over)))});
    }
    return items;
}

// Namespaces declared above the element (on a section, whose attributes are not written back)
// are declared on it, so that its prefixes stay bound where the writer puts it.
void declare_namespaces_from_above(xmlNodePtr element)
{
    std::unique_ptr<xmlNsPtr, void (*)(void*)> in_scope(xmlGetNsList(element->doc, element), xmlFree);
    if (!in_scope) return;
    for (xmlNsPtr* ns = in_scope.get(); *ns; ++ns) {
        bool own = false;
        for (xmlNsPtr d = element->nsDef; d && !own; d = d->next) own = xmlStrEqual(d->prefix, (*ns)->prefix) != 0;
        if (!own && !xmlNewNs(element, (*ns)->href, (*ns)->prefix))
            throw Error("Out of memory while serialising " + std::string(name_of(element)));
    }
}

// The element as libxml2 writes it, followed by its tail. Characters outside ASCII stay
// characters: with a UTF-8 save context for text, and a declared document encoding for
// attribute values (without one libxml2 writes those as character references).
RawFragment raw_fragment(xmlNodePtr element)
{
    xmlDocPtr doc = element->doc;
    if (doc && !doc->encoding) doc->encoding = xmlStrdup(reinterpret_cast<const xmlChar*>("UTF-8"));
    declare_namespaces_from_above(element);
    std::unique_ptr<xmlBuffer, void (*)(xmlBufferPtr)> buffer(xmlBufferCreate(), xmlBufferFree);
    if (!buffer) throw std::bad_alloc();
    xmlSaveCtxtPtr save = xmlSaveToBuffer(buffer.get(), "UTF-8", XML_SAVE_NO_DECL | XML_SAVE_AS_XML);
    if (!save) throw std::bad_alloc();
    xmlSaveTree(save, element);
    // The tail is the character data up to the next element; comments and PIs are not part of it.
    for (xmlNodePtr tail = element->next; tail && !is_element(tail); tail = tail->next)
        if (is_text(tail)) xmlSaveTree(save, tail);
    if (xmlSaveClose(save) < 0) throw Error("Cannot serialise " + std::string(name_of(element)));
    return {std::string(reinterpret_cast<const char*>(xmlBufferContent(buffer.get())),
                        size_t(xmlBufferLength(buffer.get())))};
}

// Set for the vehicle being read on this thread when the caller asked for the stored texts.
thread_local bool keep_number_texts = false;

std::vector<std::string> item_texts(xmlNodePtr element, const char* child = nullptr)
{
    std::vector<std::string> texts;
    for (xmlNodePtr c = element->children; c; c = c->next) {
        if (!is_element(c)) continue;
        xmlNodePtr of = child ? first_child_named(c, child) : c;
        texts.push_back(of ? element_text(of).value_or("") : "");
    }
    return texts;
}

// The value read, its texts are there and complete.
void keep_stored_texts(VehicleRecord& record, Kind kind, const std::string& key, xmlNodePtr element)
{
    switch (kind) {
    case Kind::floating:
    case Kind::integer: record.set_stored_texts(key, {element_text(element).value_or("")}); return;
    case Kind::integer_list:
    case Kind::float_list: record.set_stored_texts(key, item_texts(element)); return;
    case Kind::overload_pair:
        for (const char* field : {"max", "over"})
            record.set_stored_texts(key + "_" + field, {element_text(first_child_named(element, field)).value_or("")});
        return;
    case Kind::group_overloads:
        for (const char* field : {"max", "over"})
            record.set_stored_texts(key + "_" + field, item_texts(element, field));
        return;
    default: return;
    }
}

RecordValue read_value(Kind kind, const std::string& key, xmlNodePtr element)
{
    switch (kind) {
    case Kind::timestamp: return read_timestamp(key, element_text(element));
    case Kind::axle_groups: return read_axle_groups(key, element_text(element));
    case Kind::comma_integers: return read_comma_integers(key, element_text(element));
    case Kind::floating: return Float(read_number(key, element_text(element)));
    case Kind::integer: return read_integer(key, element_text(element));
    case Kind::integer_list: return read_items(key, element, read_integer);
    case Kind::float_list:
        return read_items(key, element,
                          [](const std::string& what, const Text& text) { return Float(read_number(what, text)); });
    case Kind::text: return element_text(element);
    case Kind::overload_pair: return read_overload_pair(key, element);
    case Kind::group_overloads: return read_group_overloads(key, element);
    }
    throw Error("Unknown value kind for " + key);
}

// A second unknown element under the same key joins the first, so that neither is lost: the
// XML of both, in file order, is what the writer puts back.
void keep_fragment(VehicleRecord& record, std::string key, xmlNodePtr element)
{
    RawFragment fragment = raw_fragment(element);
    if (const RecordValue* held = record.find(key))
        if (const auto* earlier = std::get_if<RawFragment>(held)) fragment.xml = earlier->xml + fragment.xml;
    record.set(std::move(key), std::move(fragment));
}

// A section's entries into the record: a repeated key takes the new value in its old place, but
// the fragments of unknown elements join, as within a section.
void merge_section(VehicleRecord& record, VehicleRecord&& section)
{
    if (record.empty()) {
        record = std::move(section);
        return;
    }
    for (auto& [key, texts] : section.take_stored_texts()) record.set_stored_texts(std::move(key), std::move(texts));
    for (VehicleRecord::Entry& e : section.take_entries()) {
        const RecordValue* held = record.find(e.first);
        const auto* earlier = held ? std::get_if<RawFragment>(held) : nullptr;
        auto* later = std::get_if<RawFragment>(&e.second);
        if (earlier && later) later->xml.insert(0, earlier->xml);
        record.set(std::move(e.first), std::move(e.second));
    }
}

// An unknown element whose key the record gives to other elements could not be kept apart from
// them: refused rather than written back where it never stood, or over their values.
[[noreturn]] void refuse_ambiguous(const char* tag, const char* where, const std::string& why)
{
    throw Error("Cannot keep the element '" + std::string(tag) + "' " + where + ": " + why);
}

bool starts_with(std::string_view text, std::string_view prefix) { return text.substr(0, prefix.size()) == prefix; }

constexpr const char* SECTION_PREFIXES[] = {"wim_", "lwh_", "anpr_", "other_"};
constexpr const char* DERIVED_WIM_TAGS[] = {"v__kmh", "gvw__t", "acws__t"};

// Unknown children keep their XML; the warning names the section.
template <size_t N>
VehicleRecord process_section(xmlNodePtr element, const TagKind (&table)[N], const char* prefix, const char* warning)
{
    VehicleRecord record;
    for (xmlNodePtr c = element->children; c; c = c->next) {
        if (!is_element(c)) continue;
        std::string key = prefix + std::string(name_of(c));
        if (const Kind* kind = find_kind(table, name_of(c))) {
            RecordValue value = read_value(*kind, key, c);  // before the key is moved into the record
            if (keep_number_texts) keep_stored_texts(record, *kind, key, c);
            record.set(std::move(key), std::move(value));
        } else {
            codec_warning(warning + std::string(name_of(c)));
            keep_fragment(record, std::move(key), c);
        }
    }
    return record;
}

// libxml2 compares each attribute of a start tag with every one before it, so a tag with a
// hundred thousand attributes takes seconds; no element of a vehicle needs more than a few.
constexpr size_t MAX_ATTRIBUTES = 1000;

// Where the comment, CDATA section, processing instruction, declaration or end tag that starts at
// xml[i] ends; npos when a start tag stands there.
size_t past_other_markup(std::string_view xml, size_t i)
{
    static constexpr std::string_view MARKUP[][2] = {
        {"<!--", "-->"}, {"<![CDATA[", "]]>"}, {"<?", "?>"}, {"</", ">"}, {"<!", ">"}};
    for (const auto& [start, end] : MARKUP) {
        if (xml.substr(i, start.size()) != start) continue;
        const size_t at = xml.find(end, i + start.size());
        return at == std::string_view::npos ? xml.size() : at + end.size();
    }
    return std::string_view::npos;
}

// The attributes of the start tag whose name ends at xml[i], counted as the "=" outside quoted
// values, up to `limit` + 1; `i` is left at the tag's ">".
size_t count_attributes(std::string_view xml, size_t& i, size_t limit)
{
    size_t attributes = 0;
    char quote = 0;
    for (; i < xml.size() && attributes <= limit; ++i) {
        const char c = xml[i];
        if (quote) {
            if (c == quote) quote = 0;
        } else if (c == '"' || c == '\'') {
            quote = c;
        } else if (c == '=') {
            ++attributes;
        } else if (c == '>') {
            break;
        }
    }
    return attributes;
}

// The name of the first start tag with more than MAX_ATTRIBUTES attributes. One pass, and most
// vehicles hold too few "=" to need even that.
std::optional<std::string_view> crowded_start_tag(std::string_view xml)
{
    if (size_t(std::count(xml.begin(), xml.end(), '=')) <= MAX_ATTRIBUTES) return std::nullopt;
    size_t i = 0;
    while ((i = xml.find('<', i)) != std::string_view::npos) {
        if (const size_t after = past_other_markup(xml, i); after != std::string_view::npos) {
            i = after;
            continue;
        }
        const size_t name_start = i + 1;
        const size_t name_end = std::min(xml.find_first_of(" \t\r\n/>", name_start), xml.size());
        i = name_end;
        if (count_attributes(xml, i, MAX_ATTRIBUTES) > MAX_ATTRIBUTES)
            return xml.substr(name_start, name_end - name_start);
    }
    return std::nullopt;
}

xmlParserInputPtr refuse_external_entity(const char*, const char*, xmlParserCtxtPtr) { return nullptr; }

struct ParserContextDeleter {
    void operator()(xmlParserCtxtPtr ctxt) const { xmlFreeParserCtxt(ctxt); }
};

struct DocDeleter {
    void operator()(xmlDocPtr doc) const { xmlFreeDoc(doc); }
};

// One parser context per thread, reused from vehicle to vehicle.
xmlParserCtxtPtr thread_parser_context()
{
    thread_local std::unique_ptr<xmlParserCtxt, ParserContextDeleter> ctxt(xmlNewParserCtxt());
    if (!ctxt) throw std::bad_alloc();
    return ctxt.get();
}

// While a vehicle is read on this thread, what libxml2 says outside the parser context (a node
// or buffer it could not make) comes here, not raw to the error output: that it ran out of
// memory is often the only sign, the function that failed returning nothing telling. Other
// such messages go on to the handler there was, if any.
class LibxmlMessages {
public:
    LibxmlMessages() : previous_(xmlStructuredError), previous_context_(xmlStructuredErrorContext)
    {
        xmlSetStructuredErrorFunc(this, take);
    }
    ~LibxmlMessages() { xmlSetStructuredErrorFunc(previous_context_, previous_); }
    LibxmlMessages(const LibxmlMessages&) = delete;
    LibxmlMessages& operator=(const LibxmlMessages&) = delete;

    bool out_of_memory() const { return out_of_memory_; }

private:
    static void take(void* self, xmlErrorPtr error)
    {
        auto* messages = static_cast<LibxmlMessages*>(self);
        if (!error) return;
        if (error->code == XML_ERR_NO_MEMORY && !(error->message && std::strstr(error->message, "huge text")))
            messages->out_of_memory_ = true;
        else if (!error->ctxt && messages->previous_)  // a parser's own errors are read from it
            messages->previous_(messages->previous_context_, error);
    }

    xmlStructuredErrorFunc previous_;
    void* previous_context_;
    bool out_of_memory_ = false;
};

std::string parser_error_text(xmlParserCtxtPtr ctxt)
{
    const xmlError* error = xmlCtxtGetLastError(ctxt);
    if (!error || !error->message) return "Cannot parse vehicle XML";
    std::string message = error->message;
    while (!message.empty() && (message.back() == '\n' || message.back() == ' ')) message.pop_back();
    return "Cannot parse vehicle XML (line " + std::to_string(error->line) + "): " + message;
}

}  // namespace

std::vector<KnownKey> known_record_keys()
{
    std::vector<KnownKey> keys;
    auto add = [&](const char* prefix, const auto& table) {
        for (const TagKind& t : table) {
            const std::string key = prefix + std::string(t.tag);
            // a derived key stands just before its source, as in the record
            if (key == "wim_v") keys.push_back({"wim_v__kmh", KnownKey::Shape::computed});
            if (key == "wim_gvw") keys.push_back({"wim_gvw__t", KnownKey::Shape::computed});
            if (key == "wim_acws") keys.push_back({"wim_acws__t", KnownKey::Shape::computed});
            KnownKey::Shape shape = KnownKey::Shape::value;
            if (t.kind == Kind::timestamp) shape = KnownKey::Shape::timestamp;
            if (t.kind == Kind::overload_pair) shape = KnownKey::Shape::overload_pair;
            if (t.kind == Kind::group_overloads) shape = KnownKey::Shape::group_overloads;
            keys.push_back({key, shape});
        }
    };
    add("wim_", WIM_TAGS);
    add("lwh_", LWH_TAGS);
    add("anpr_", ANPR_TAGS);
    keys.push_back({"other_pb_note", KnownKey::Shape::value});
    keys.push_back({"other_pb_info", KnownKey::Shape::value});
    return keys;
}

void prepare_xml_parser()
{
    static std::once_flag once;
    std::call_once(once, [] {
        xmlInitParser();
        xmlSetExternalEntityLoader(refuse_external_entity);
    });
}

VehicleRecord process_wim_children(xmlNodePtr element, double g)
{
    VehicleRecord record;
    for (xmlNodePtr c = element->children; c; c = c->next) {
        if (!is_element(c)) continue;
        const char* tag = name_of(c);
        std::string key = "wim_" + std::string(tag);
        const Kind* kind = find_kind(WIM_TAGS, tag);
        if (!kind) {
            for (const char* derived : DERIVED_WIM_TAGS)
                if (std::strcmp(tag, derived) == 0)
                    refuse_ambiguous(tag, "inside wim", key + " is the key of a value computed on reading");
            codec_warning("UNKNOWN TAG IN WIM: " + std::string(tag));
            keep_fragment(record, std::move(key), c);
            continue;
        }
        RecordValue value = read_value(*kind, key, c);
        if (keep_number_texts) keep_stored_texts(record, *kind, key, c);
        // The derived key goes in first, so it stands just before its source.
        if (key == "wim_v") {
            record.set("wim_v__kmh", std::get<Float>(value) * 3.6);
        } else if (key == "wim_gvw") {
            record.set("wim_gvw__t", std::get<Float>(value) / g);
        } else if (key == "wim_acws") {
            DoubleList tonnes;
            for (Float w : std::get<FloatList>(value)) tonnes.push_back(w / g);
            record.set("wim_acws__t", std::move(tonnes));
        }
        record.set(std::move(key), std::move(value));
    }
    return record;
}

VehicleRecord process_lwh_children(xmlNodePtr element)
{
    return process_section(element, LWH_TAGS, "lwh_", "UNKNOWN TAG IN LWH: ");
}

VehicleRecord process_anpr_children(xmlNodePtr element)
{
    return process_section(element, ANPR_TAGS, "anpr_", "UNKNOWN TAG IN ANPR: ");
}

VehicleRecord process_pb_children(xmlNodePtr element)
{
    VehicleRecord record;
    for (xmlNodePtr c = element->children; c; c = c->next) {
        if (!is_element(c)) continue;
        std::string tag = name_of(c);
        if (tag == "note" || tag == "info") {
            record.set("other_pb_" + tag, element_text(c));
        } else {
            codec_warning("UNKNOWN TAG IN OTHER: " + tag);
            keep_fragment(record, "other_pb_" + tag, c);
        }
    }
    return record;
}

VehicleRecord process_other_children(xmlNodePtr element)
{
    VehicleRecord record;
    for (xmlNodePtr c = element->children; c; c = c->next) {
        if (!is_element(c)) continue;
        std::string tag = name_of(c);
        if (tag == "pb") {
            merge_section(record, process_pb_children(c));
        } else {
            if (starts_with(tag, "pb_"))
                refuse_ambiguous(tag.c_str(), "inside other", "other_" + tag + " is the key of a field of pb");
            codec_warning("UNKNOWN TAG IN OTHER: " + tag);
            keep_fragment(record, "other_" + tag, c);
        }
    }
    return record;
}

VehicleRecord parse_vehicle_xml(std::string_view vehicle_xml, double g, bool stored_texts)
{
    prepare_xml_parser();
    struct Keep {
        explicit Keep(bool on) { keep_number_texts = on; }
        ~Keep() { keep_number_texts = false; }
    } keep(stored_texts);
    if (vehicle_xml.size() > size_t(INT32_MAX)) throw Error("Cannot parse vehicle XML: text too large");
    if (const auto crowded = crowded_start_tag(vehicle_xml))
        throw Error("Cannot parse vehicle XML: the element " + quoted(escape_controls(*crowded)) + " has more than " +
                    std::to_string(MAX_ATTRIBUTES) + " attributes");
    const LibxmlMessages messages;
    xmlParserCtxtPtr ctxt = thread_parser_context();
    // NODICT: a document that shares the context's dictionary takes libxml2's one global dictionary
    // lock twice, which serialises the workers.
    constexpr int options = XML_PARSE_NONET | XML_PARSE_NOENT | XML_PARSE_NOCDATA | XML_PARSE_NOERROR |
                            XML_PARSE_NOWARNING | XML_PARSE_NODICT;
    std::unique_ptr<xmlDoc, DocDeleter> doc(
        xmlCtxtReadMemory(ctxt, vehicle_xml.data(), int(vehicle_xml.size()), nullptr, nullptr, options));
    if (messages.out_of_memory()) throw std::bad_alloc();
    if (!doc || !ctxt->wellFormed) throw Error(parser_error_text(ctxt));
    xmlNodePtr root = xmlDocGetRootElement(doc.get());
    if (!root) throw Error("Cannot parse vehicle XML: no element");

    VehicleRecord record;
    for (xmlNodePtr c = root->children; c; c = c->next) {
        if (!is_element(c)) continue;
        std::string tag = name_of(c);
        if (tag == "wim")
            merge_section(record, process_wim_children(c, g));
        else if (tag == "anpr")
            merge_section(record, process_anpr_children(c));
        else if (tag == "other")
            merge_section(record, process_other_children(c));
        else if (tag == "lwh")
            merge_section(record, process_lwh_children(c));
        else {
            for (const char* prefix : SECTION_PREFIXES)
                if (starts_with(tag, prefix))
                    refuse_ambiguous(tag.c_str(), "directly inside vehicle",
                                     "its name is a key of the " + std::string(prefix, std::strlen(prefix) - 1) +
                                         " section");
            codec_warning("UNKNOWN TAG IN ROOT: " + tag);
            keep_fragment(record, tag, c);
        }
    }
    if (messages.out_of_memory()) throw std::bad_alloc();  // a fragment written short
    return record;
}

}  // namespace wimdesk
