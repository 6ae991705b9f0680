#include "document_load.h"

#include <fcntl.h>
#include <libxml/SAX2.h>
#include <libxml/parser.h>
#include <libxml/parserInternals.h>
#include <libxml/uri.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <malloc.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <exception>
#include <iterator>
#include <memory>
#include <mutex>
#include <optional>
#include <unordered_set>
#include <utility>

#include "axle_group_string.h"
#include "error.h"
#include "number_text.h"
#include "parallel.h"
#include "tag_path.h"
#include "task_control.h"
#include "utilities.h"
#include "vehicle_boundaries.h"
#include "xml_messages.h"
#include "xml_text.h"

namespace wimdesk {

namespace {

// Input quoted in a message: control characters escaped, a long text cut to its start.
std::string quoted(const std::string& text)
{
    constexpr size_t SHOWN = 40;
    if (text.size() <= SHOWN) return "'" + escape_controls(text) + "'";
    return "'" + escape_controls(text.substr(0, SHOWN)) + "...' (" + std::to_string(text.size()) + " characters)";
}

// The text node that element_text reads.
xmlNodePtr first_text_node(xmlNodePtr element)
{
    for (xmlNodePtr c = element->children; c; c = c->next)
        if (c->type == XML_TEXT_NODE || c->type == XML_CDATA_SECTION_NODE) return c;
    return nullptr;
}

// What one parse carries between libxml2's callbacks.
struct LoadState {
    endElementNsSAX2Func end_element = nullptr;
    getEntitySAXFunc get_entity = nullptr;
    std::optional<std::string> entity_error;   // the first entity whose content was not loaded
    xmlDictPtr names = nullptr;                // the parse's dictionary
    std::optional<std::string> vehicle_error;  // the first vehicle that could not be equalised
    EqualisedElements* equalised = nullptr;
    bool equalise = true;
    TaskControl* control = nullptr;
    std::optional<std::string> xml_error;  // the first fatal error of the parser
    int xml_error_line = 0;                // its line, 0 for none
    bool xml_error_at_end = false;         // nothing but blanks was left of the bytes read
    bool out_of_memory = false;            // libxml2 could not allocate (not one of its bounds)
    std::exception_ptr thrown;             // what our callbacks threw (memory), rethrown after the parse
};

// Entity content is parsed by libxml2 with a context of its own, so the state is found here
// rather than through the context.
thread_local LoadState* current_state = nullptr;

// Nothing may be thrown through libxml2's frames: our callbacks keep what they threw and stop the
// parse.
template <typename Work>
void within_callback(LoadState* state, xmlParserCtxtPtr ctxt, Work&& work) noexcept
{
    try {
        work();
    } catch (...) {
        if (!state->thrown) state->thrown = std::current_exception();
        if (ctxt) xmlStopParser(ctxt);
    }
}

void end_element(void* ctx, const xmlChar* localname, const xmlChar* prefix, const xmlChar* uri)
{
    auto ctxt = static_cast<xmlParserCtxtPtr>(ctx);
    xmlNodePtr closing = ctxt->node;
    LoadState* state = current_state;
    state->end_element(ctx, localname, prefix, uri);
    if (!closing || closing->type != XML_ELEMENT_NODE ||
        std::strcmp(reinterpret_cast<const char*>(closing->name), "vehicle") != 0)
        return;
    if (state->vehicle_error) return;
    if (state->control) state->control->items.fetch_add(1, std::memory_order_relaxed);
    if (!state->equalise) return;
    within_callback(state, ctxt, [&] {
        try {
            std::vector<std::string> original;
            if (equalise_group_weights(closing, state->equalised ? &original : nullptr) && state->equalised)
                state->equalised->emplace_back(closing, std::move(original));
        } catch (const Error& e) {
            state->vehicle_error = "line " + std::to_string(xmlGetLineNo(closing)) + ": vehicle: " + e.what();
            xmlStopParser(ctxt);
        }
    });
}

void check_entity(LoadState* state, void* ctx, const xmlChar* name, xmlEntityPtr entity);

// Every external entity is refused: one the file uses would open with its text missing and be
// saved without it. The file is refused instead, naming the entity.
xmlEntityPtr get_entity(void* ctx, const xmlChar* name)
{
    LoadState* state = current_state;
    xmlEntityPtr entity = state->get_entity(ctx, name);
    if (state->entity_error || state->thrown) return entity;
    within_callback(state, static_cast<xmlParserCtxtPtr>(ctx), [&] { check_entity(state, ctx, name, entity); });
    return entity;
}

void check_entity(LoadState* state, void* ctx, const xmlChar* name, xmlEntityPtr entity)
{
    const std::string reference = "&" + escape_controls(reinterpret_cast<const char*>(name)) + ";";
    if (!entity)
        state->entity_error =
            "the entity " + reference + " is declared nowhere in the file (a declaration elsewhere is never read)";
    else if (entity->etype == XML_EXTERNAL_GENERAL_PARSED_ENTITY ||
             entity->etype == XML_EXTERNAL_GENERAL_UNPARSED_ENTITY)
        state->entity_error = "the entity " + reference + " stands for the file " +
                              escape_controls(entity->SystemID ? reinterpret_cast<const char*>(entity->SystemID) : "") +
                              ", which is never read";
    if (!state->entity_error) return;
    auto ctxt = static_cast<xmlParserCtxtPtr>(ctx);
    const int line = ctxt && ctxt->input ? ctxt->input->line : 0;
    *state->entity_error = "line " + std::to_string(line) + ": " + *state->entity_error +
                           "; the file is refused rather than opened with text missing";
    xmlStopParser(ctxt);
}

// Names stored once per document (elements, attributes, short blank texts): a bound on their
// bytes bounds the attributes of one element, whose names libxml2 compares pairwise. Real files
// hold a few dozen names.
constexpr size_t NAME_BYTES = size_t(64) * 1024;

void bound_names(xmlDictPtr dict, LoadState& state)
{
    xmlDictSetLimit(dict, NAME_BYTES);
    state.names = dict;
}

void note_error(LoadState* state, xmlErrorPtr error);

void collect_error(void*, xmlErrorPtr error)
{
    LoadState* state = current_state;
    if (!state || !error || state->thrown) return;
    within_callback(state, nullptr, [&] { note_error(state, error); });
}

void note_error(LoadState* state, xmlErrorPtr error)
{
    // libxml2 names its bounds as memory it lacks.
    const bool memory = error->code == XML_ERR_NO_MEMORY;
    const bool huge_text = memory && error->message && std::strstr(error->message, "huge text node");
    const bool many_names = memory && state->names && xmlDictGetUsage(state->names) >= NAME_BYTES;
    if (memory && !huge_text && !many_names) {
        state->out_of_memory = true;
        return;
    }
    if (state->xml_error) return;
    std::string message = error->message ? error->message : "unknown error";
    while (!message.empty() && (message.back() == '\n' || message.back() == ' ')) message.pop_back();
    message = escape_controls(message);
    // A message from outside the parser (the input's conversion) has no line: the parser may
    // stand lines before the bytes it names.
    const std::string line = error->line > 0 ? "line " + std::to_string(error->line) + ": " : "";
    // libxml2 names these causes only in a lesser error before the fatal one, or not at all.
    if (huge_text) {
        state->xml_error =
            line + "a text longer than 10000000 bytes, the most the XML parser (libxml2) takes in one text";
        return;
    }
    if (many_names) {
        state->xml_error =
            line + "more than 64 KiB of distinct element and attribute names (thousands of attributes on one element?)";
        return;
    }
    if (error->level == XML_ERR_FATAL) {
        state->xml_error = line + message;
        state->xml_error_line = error->line;
        const auto* ctxt = static_cast<xmlParserCtxtPtr>(error->ctxt);
        if (ctxt && ctxt->input && ctxt->input->cur && ctxt->input->end)
            state->xml_error_at_end =
                std::all_of(ctxt->input->cur, ctxt->input->end, [](xmlChar c) { return c <= ' '; });
    }
}

// A parse under way on this thread: our callbacks find its state, and libxml2's messages that
// name no parser context (the conversion of the input) go to it too.
class Parsing {
public:
    explicit Parsing(LoadState& state)
    {
        current_state = &state;
        take_libxml2_messages_for_parse(collect_error);
    }
    ~Parsing()
    {
        current_state = nullptr;
        take_libxml2_messages_for_parse(nullptr);
    }
    Parsing(const Parsing&) = delete;
    Parsing& operator=(const Parsing&) = delete;
};

xmlParserInputPtr refuse_entity(const char*, const char*, xmlParserCtxtPtr) { return nullptr; }

class FileDescriptor {
public:
    explicit FileDescriptor(int fd) : fd_(fd) {}
    ~FileDescriptor()
    {
        if (fd_ >= 0) ::close(fd_);
    }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    int get() const { return fd_; }

private:
    int fd_;
};

struct DocFree {
    void operator()(xmlDocPtr doc) const { xmlFreeDoc(doc); }
};

struct ContextFree {
    void operator()(xmlParserCtxtPtr ctxt) const { xmlFreeParserCtxt(ctxt); }
};

constexpr int PARSE_OPTIONS =
    XML_PARSE_NOENT | XML_PARSE_NOCDATA | XML_PARSE_NONET | XML_PARSE_BIG_LINES | XML_PARSE_COMPACT;

// Our callbacks around libxml2's own, and the bound on the names of the context's dictionary.
void watch(xmlParserCtxtPtr ctxt, LoadState& state)
{
    state.end_element = ctxt->sax->endElementNs;
    state.get_entity = ctxt->sax->getEntity;
    ctxt->sax->endElementNs = end_element;
    ctxt->sax->getEntity = get_entity;
    ctxt->sax->serror = collect_error;
    bound_names(ctxt->dict, state);
}

// The parse of one file from its descriptor, in one pass.
struct Reading {
    int fd;
    TaskControl* control;
    const std::string* bytes = nullptr;  // read from memory instead of fd
    size_t at = 0;
    bool ended = false;  // the parser took every byte there is
};

int read_counted(void* context, char* buffer, int len)
{
    auto* r = static_cast<Reading*>(context);
    if (r->control && r->control->cancel.load(std::memory_order_relaxed)) return -1;
    if (r->bytes) {
        const size_t n = r->bytes->copy(buffer, size_t(len), r->at);
        r->at += n;
        if (n == 0) r->ended = true;
        return int(n);
    }
    ssize_t n;
    do {
        n = ::read(r->fd, buffer, size_t(len));
    } while (n < 0 && errno == EINTR);
    if (n > 0) add_done(r->control, size_t(n));
    if (n == 0) r->ended = true;
    return int(n);
}

int keep_open(void*) { return 0; }

// Memory that ran out while libxml2 parsed, or in our callbacks: the parse stopped somewhere and
// reports no more than that, so it is reported as such, never as a fault of the file.
void throw_if_out_of_memory(LoadState& state, xmlDocPtr doc)
{
    const bool refused = libxml2_refused_memory() || state.out_of_memory;
    if (!state.thrown && !refused) return;
    xmlFreeDoc(doc);
    if (state.thrown) std::rethrow_exception(state.thrown);
    throw std::bad_alloc();
}

std::optional<size_t> unclosed_vehicle(int fd);

xmlDocPtr parse_serially(int fd, const std::string& path, EqualisedElements* equalised, bool equalise,
                         TaskControl* control, const std::string* bytes = nullptr, bool cut_off_in_words = false)
{
    libxml2_refused_memory();  // what an earlier call on this thread left
    std::unique_ptr<xmlParserCtxt, ContextFree> ctxt(xmlNewParserCtxt());
    if (!ctxt) throw std::bad_alloc();

    LoadState state;
    state.equalised = equalised;
    state.equalise = equalise;
    state.control = control;
    watch(ctxt.get(), state);

    // The descriptor, not the path: the file itself must not go through the refusing loader.
    // Read through a counter, for the progress of a background open.
    Reading reading{fd, control, bytes};
    xmlDocPtr doc = nullptr;
    {
        const Parsing parsing(state);
        doc = xmlCtxtReadIO(ctxt.get(), read_counted, keep_open, &reading, path.c_str(), nullptr, PARSE_OPTIONS);
    }
    throw_if_out_of_memory(state, doc);
    if (control && control->cancel) {
        xmlFreeDoc(doc);
        throw Cancelled();
    }
    if (state.entity_error) {
        xmlFreeDoc(doc);
        throw Error(path + ": " + *state.entity_error);
    }
    if (state.vehicle_error) {
        xmlFreeDoc(doc);
        throw Error(path + ": " + *state.vehicle_error);
    }
    if (!doc || !ctxt->wellFormed) {
        xmlFreeDoc(doc);
        const std::string parser = "not well-formed XML: " + state.xml_error.value_or("cannot parse");
        // A parse that failed at the end of the file inside a vehicle: the writer was cut off.
        // The operator hears which vehicle; the parser's words stay as the detail.
        if (cut_off_in_words && reading.ended && state.xml_error_at_end && state.xml_error_line > 0 && fd >= 0)
            if (const std::optional<size_t> vehicle = unclosed_vehicle(fd))
                throw Error(path + ": The file ends in the middle of vehicle " + std::to_string(*vehicle) + " (line " +
                                std::to_string(state.xml_error_line) +
                                "): it may have been cut off while it was written",
                            parser);
        throw Error(path + ": " + parser);
    }
    return doc;
}

// --- the parse in parts ---
//
// The vehicles list is cut before "<vehicle" start tags. The head (the file up to the first cut,
// with the first few vehicles, and the end of the file after the list) is parsed first on the
// calling thread; its dictionary then holds the names of the file and is only read while the
// parts are parsed side by side, each in wrapper elements, with a dictionary of its own over
// the head's. Each part's nodes are moved into the head's tree in order. Whatever the parts
// cannot prove to be the tree of the one pass makes the caller parse the file in one pass.
//
// The proof needs no scan of the file: the head stands in the content of swd/site/vehicles at
// its join, and every part parses on its own as element content. Content followed by content is
// content; a cut inside a comment, CDATA, a tag or a nested element leaves a part (or the head)
// that does not close, and the file is parsed in one pass. Each part starts with "<", so no text
// of the file runs across a cut.

constexpr size_t HEAD_BYTES = size_t(1) << 16;  // a few hundred vehicles: most names of the file
constexpr size_t BYTES_PER_PART = size_t(8) << 20;
constexpr size_t MOST_PARTS = 64;
constexpr size_t FEED = size_t(1) << 22;
// The list's own path, so that a part counts the depth of its elements as the one pass does.
constexpr char WRAPPER_START[] = "<swd><site><vehicles>";
constexpr char WRAPPER_END[] = "</vehicles></site></swd>";

class MappedFile {
public:
    MappedFile(int fd, size_t size) : size_(size)
    {
        void* p = size ? ::mmap(nullptr, size, PROT_READ, MAP_PRIVATE, fd, 0) : MAP_FAILED;
        data_ = p == MAP_FAILED ? nullptr : static_cast<const char*>(p);
    }
    ~MappedFile()
    {
        if (data_) ::munmap(const_cast<char*>(data_), size_);
    }
    MappedFile(const MappedFile&) = delete;
    MappedFile& operator=(const MappedFile&) = delete;
    std::string_view bytes() const { return data_ ? std::string_view(data_, size_) : std::string_view(); }

private:
    const char* data_ = nullptr;
    size_t size_;
};

// The number of the vehicle the file ends in (the count of vehicle start tags up to the end),
// none when the file does not end inside its last vehicle or cannot be read again.
std::optional<size_t> unclosed_vehicle(int fd)
{
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) return std::nullopt;
    const MappedFile file(fd, static_cast<size_t>(info.st_size));
    if (file.bytes().empty()) return std::nullopt;
    const VehicleBoundaries found = scan_vehicle_boundaries(file.bytes());
    if (found.starts != found.vehicles.size() + 1 || found.document_closed) return std::nullopt;
    return found.starts;
}

bool feed(xmlParserCtxtPtr ctxt, std::string_view bytes, bool last, TaskControl* control = nullptr)
{
    while (bytes.size() > FEED) {
        if (control && control->cancel.load(std::memory_order_relaxed)) return false;
        if (xmlParseChunk(ctxt, bytes.data(), int(FEED), 0) != 0) return false;
        add_done(control, FEED);
        bytes.remove_prefix(FEED);
    }
    add_done(control, bytes.size());
    return xmlParseChunk(ctxt, bytes.data(), int(bytes.size()), last ? 1 : 0) == 0;
}

bool is_name(const xmlChar* name, const char* wanted)
{
    return name && std::strcmp(reinterpret_cast<const char*>(name), wanted) == 0;
}

struct PushContext {
    std::unique_ptr<xmlParserCtxt, ContextFree> ctxt;
    LoadState state;

    // Without a file name: libxml2 loses the context's input when it has no memory to copy one.
    explicit PushContext(std::string_view first_bytes)
        : ctxt(xmlCreatePushParserCtxt(nullptr, nullptr, first_bytes.data(), int(first_bytes.size()), nullptr))
    {
        if (!ctxt) return;
        xmlCtxtUseOptions(ctxt.get(), PARSE_OPTIONS);
        watch(ctxt.get(), state);
    }
    bool failed() const
    {
        return !ctxt || !ctxt->wellFormed || state.vehicle_error || state.xml_error || state.entity_error ||
               state.out_of_memory || state.thrown;
    }
};

// The head, parsed on its own: the file up to `cut` and from the end of the list on. The join
// is proven to be in the content of swd/site/vehicles: the parser stands there when the bytes
// before the cut are read, and a comment, CDATA, PI or tag left unfinished there would have to
// close in the rest, which starts at the last "</vehicles>" of the file and so could not close
// the list after it.
xmlDocPtr parse_head(std::string_view bytes, size_t cut, size_t list_end, const std::string& path,
                     EqualisedElements* equalised, bool equalise, TaskControl* control, std::string& refusal)
{
    const std::string_view before = bytes.substr(0, cut);
    // A document type may declare entities, defaults and IDs that the parts would not know;
    // a namespace declaration would bind prefixes the parts would read unbound.
    for (const char* word : {"<!DOCTYPE", "xmlns"})
        if (before.find(word) != std::string_view::npos) {
            refusal = std::string("the head holds ") + word;
            return nullptr;
        }
    // A byte order mark or another encoding would be read differently by the parts, which start
    // with no declaration.
    if (before.empty() || before.front() != '<') {
        refusal = "the file does not start with '<'";
        return nullptr;
    }
    libxml2_refused_memory();
    PushContext head(before.substr(0, 4));
    if (!head.ctxt) throw std::bad_alloc();
    head.state.equalised = equalised;
    head.state.equalise = equalise;
    head.state.control = control;
    xmlParserCtxtPtr c = head.ctxt.get();
    bool fed = false, in_list = false;
    {
        const Parsing parsing(head.state);
        fed = feed(c, before.substr(4), false);
        in_list = fed && !head.failed() && c->instate == XML_PARSER_CONTENT && c->nameNr == 3 &&
                  is_name(c->nameTab[0], "swd") && is_name(c->nameTab[1], "site") && is_name(c->nameTab[2], "vehicles");
        if (in_list) fed = feed(c, bytes.substr(list_end), true);
    }
    xmlDocPtr doc = c->myDoc;
    c->myDoc = nullptr;
    throw_if_out_of_memory(head.state, doc);
    if (doc && !(doc->URL = xmlPathToURI(BAD_CAST path.c_str()))) {  // as the one pass names it
        xmlFreeDoc(doc);
        throw std::bad_alloc();
    }
    const bool plain_text = doc && (!doc->encoding || !xmlStrcasecmp(doc->encoding, BAD_CAST "UTF-8")) &&
                            is_name(doc->version, "1.0") && !doc->intSubset && !doc->extSubset;
    if (!in_list || !fed || head.failed() || !plain_text) {
        refusal = in_list ? "the head is no plain UTF-8 document" : "the list is not swd/site/vehicles";
        xmlFreeDoc(doc);
        return nullptr;
    }
    return doc;
}

// Moves a part's nodes to the tree: a string of the part's own dictionary becomes one the tree
// owns (the shared dictionary's strings stay, the rest are copied and freed with their nodes, as
// the tree frees any string its dictionary does not own). Counts the distinct strings copied.
// Without memory for a copy it stops, and undo gives the nodes back to the part, which then
// frees them all, copied or not.
struct Adoption {
    xmlDocPtr target;
    xmlDictPtr own_dict, shared;
    std::unordered_set<const xmlChar*> copied;
    size_t copied_bytes = 0;
    bool out_of_memory = false;

    template <typename Char>
    void own(Char*& s)
    {
        if (out_of_memory || !s || xmlDictOwns(own_dict, s) != 1 || xmlDictOwns(shared, s) == 1) return;
        xmlChar* copy = xmlStrdup(s);
        try {
            if (!copy) throw std::bad_alloc();
            if (copied.insert(s).second) copied_bytes += size_t(xmlStrlen(s)) + 1;
        } catch (const std::bad_alloc&) {
            xmlFree(copy);
            out_of_memory = true;
            return;
        }
        s = copy;
    }

    static void undo(xmlNodePtr node, xmlDocPtr part)
    {
        for (; node; node = node->next) {
            node->doc = part;
            if (node->type == XML_ELEMENT_NODE)
                for (xmlAttrPtr a = node->properties; a; a = a->next) {
                    a->doc = part;
                    undo(a->children, part);
                }
            undo(node->children, part);
        }
    }

    void adopt(xmlNodePtr node)
    {
        for (; node && !out_of_memory; node = node->next) {
            node->doc = target;
            own(node->name);
            if (node->content != reinterpret_cast<xmlChar*>(&node->properties)) own(node->content);
            if (node->type == XML_ELEMENT_NODE)
                for (xmlAttrPtr a = node->properties; a; a = a->next) {
                    a->doc = target;
                    own(a->name);
                    adopt(a->children);
                }
            adopt(node->children);
        }
    }
};

struct Part {
    std::string_view bytes;
    EqualisedElements equalised;
    long first_line = 1;
    size_t names = 0;         // at least the bytes of the names its own dictionary added
    xmlDocPtr doc = nullptr;  // its wrapped list's children moved into the tree once all succeeded
    bool ok = false;
    bool out_of_memory = false;
    std::exception_ptr thrown;  // by our callbacks
};

// The list of a part's wrappers, when they hold nothing else.
xmlNodePtr wrapped_list(xmlDocPtr doc)
{
    xmlNodePtr node = reinterpret_cast<xmlNodePtr>(doc);
    for (const char* name : {"swd", "site", "vehicles"}) {
        node = node->children;
        if (!node || node->next || node->type != XML_ELEMENT_NODE || !is_name(node->name, name) || node->properties ||
            node->nsDef)
            return nullptr;
    }
    return node;
}

void parse_part(Part& part, xmlDocPtr target, xmlDictPtr shared, bool equalise, TaskControl* control)
{
    libxml2_refused_memory();
    PushContext p(std::string_view(WRAPPER_START, 4));
    part.out_of_memory = true;  // until the parse has its context and dictionary
    if (!p.ctxt) return;
    p.state.equalised = &part.equalised;
    p.state.equalise = equalise;
    p.state.control = control;
    xmlParserCtxtPtr c = p.ctxt.get();
    xmlDictPtr own_dict = xmlDictCreateSub(shared);
    if (!own_dict) return;
    xmlDictFree(c->dict);
    c->dict = own_dict;
    bound_names(own_dict, p.state);
    c->str_xml = xmlDictLookup(own_dict, BAD_CAST "xml", 3);
    c->str_xmlns = xmlDictLookup(own_dict, BAD_CAST "xmlns", 5);
    c->str_xml_ns = xmlDictLookup(own_dict, XML_XML_NAMESPACE, 36);
    if (!c->str_xml || !c->str_xmlns || !c->str_xml_ns) return;
    part.out_of_memory = false;
    c->input->line = int(part.first_line);

    bool fed = false;
    {
        const Parsing parsing(p.state);
        fed = feed(c, std::string_view(WRAPPER_START + 4, sizeof WRAPPER_START - 5), false) &&
              feed(c, part.bytes, false, control) &&
              feed(c, std::string_view(WRAPPER_END, sizeof WRAPPER_END - 1), true);
    }
    part.doc = c->myDoc;
    c->myDoc = nullptr;
    part.thrown = p.state.thrown;
    part.out_of_memory = p.state.out_of_memory || libxml2_refused_memory();
    xmlNodePtr wrapper = part.doc ? wrapped_list(part.doc) : nullptr;
    // IDs and a document type would live in the part's document, not in the tree.
    part.ok = fed && !p.failed() && wrapper && !part.doc->ids && !part.doc->refs && !part.doc->intSubset;
    if (!part.ok) return;
    Adoption adoption{target, own_dict, shared, {}, 0};
    adoption.adopt(wrapper->children);
    if (adoption.out_of_memory) {
        Adoption::undo(wrapper->children, part.doc);
        part.ok = false;
        part.out_of_memory = true;
        return;
    }
    // The names the part added, exactly when the tree holds every one of them (it may not, as a
    // namespace prefix); otherwise what the dictionary took, which is more.
    const size_t added = size_t(xmlDictSize(own_dict) - xmlDictSize(shared));
    part.names = adoption.copied.size() == added ? adoption.copied_bytes : xmlDictGetUsage(own_dict);
}

// Lines before each part start: the parts' nodes carry the lines of the whole file. Gives the
// line breaks of all the parts.
long number_lines(std::string_view bytes, std::vector<Part>& parts)
{
    std::vector<long> breaks(parts.size() + 1, 0);
    const char* base = bytes.data();
    for_each_part(parts.size() + 1, parts.size() + 1, [&](size_t k, size_t, size_t) {
        const char* from = k == 0 ? base : parts[k - 1].bytes.data();
        const char* to = k < parts.size() ? parts[k].bytes.data() : parts.back().bytes.end();
        breaks[k] = static_cast<long>(std::count(from, to, '\n'));
    });
    long line = 1;
    for (size_t k = 0; k < parts.size(); ++k) parts[k].first_line = line += breaks[k];
    return line + breaks.back() - parts.front().first_line;
}

void shift_lines(xmlNodePtr node, long by)
{
    for (; node; node = node->next) {
        const long line = xmlGetLineNo(node) + by;
        // As the one pass stores them: lines past 65534 only in text nodes, there in psvi.
        if (line < 65535) {
            node->line = static_cast<unsigned short>(line);
        } else {
            node->line = 65535;
            // libxml2 keeps such a line as a number in the pointer field psvi, and reads it back so.
            if (node->type == XML_TEXT_NODE)
                node->psvi =
                    reinterpret_cast<void*>(static_cast<std::ptrdiff_t>(line));  // NOLINT(performance-no-int-to-ptr)
        }
        shift_lines(node->children, by);
    }
}

// The head's parser read the end of the file without the parts' lines before it.
void shift_lines_after(xmlNodePtr list, long by)
{
    for (xmlNodePtr n = list; n && n->type == XML_ELEMENT_NODE; n = n->parent) shift_lines(n->next, by);
}

// The first vehicle start at or after `from` and before `to`, npos when there is none. Any
// place would do for the proof (a cut that is no boundary leaves a part that does not parse on
// its own), but only a boundary lets the parts succeed.
size_t find_cut(std::string_view bytes, size_t from, size_t to)
{
    const std::vector<uint64_t> cut = vehicle_cuts(bytes, {from}, to);
    return cut.empty() ? std::string_view::npos : size_t(cut.front());
}

// The parts between the head's cut and the end of the list, of about equal bytes.
std::vector<Part> cut_parts(std::string_view bytes, size_t head_cut, size_t list_end, size_t count)
{
    const size_t length = list_end - head_cut;
    std::vector<uint64_t> targets;
    for (size_t k = 1; k < count; ++k) targets.push_back(head_cut + std::max<size_t>(1, length / count * k));
    std::vector<uint64_t> cuts = vehicle_cuts(bytes, targets, list_end);
    cuts.insert(cuts.begin(), head_cut);
    cuts.push_back(list_end);
    std::vector<Part> parts(cuts.size() - 1);
    for (size_t k = 0; k + 1 < cuts.size(); ++k)
        parts[k].bytes = bytes.substr(size_t(cuts[k]), size_t(cuts[k + 1] - cuts[k]));
    return parts;
}

void free_parts(std::vector<Part>& parts)
{
    for (Part& part : parts) xmlFreeDoc(part.doc);
}

// Each part side by side. A part that ran out of memory says nothing about the file (the one pass
// would need as much): every part is freed and the failure thrown.
void parse_parts(std::vector<Part>& parts, xmlDocPtr doc, bool equalise, TaskControl* control)
{
    try {
        for_each_part(parts.size(), parts.size(),
                      [&](size_t k, size_t, size_t) { parse_part(parts[k], doc, doc->dict, equalise, control); });
    } catch (...) {
        free_parts(parts);
        throw;
    }
    for (const Part& part : parts)
        if (part.thrown || part.out_of_memory) {
            const std::exception_ptr thrown = part.thrown;
            free_parts(parts);
            if (thrown) std::rethrow_exception(thrown);
            throw std::bad_alloc();
        }
}

// Moves the vehicles of every part, in order, to the end of the list.
void append_parts(xmlNodePtr list, std::vector<Part>& parts)
{
    for (Part& part : parts) {
        xmlNodePtr wrapper = wrapped_list(part.doc);
        for (xmlNodePtr c = wrapper->children; c; c = c->next) c->parent = list;
        if (wrapper->children) {
            if (list->last) {
                list->last->next = wrapper->children;
                wrapper->children->prev = list->last;
            } else {
                list->children = wrapper->children;
            }
            list->last = wrapper->last;
        }
        wrapper->children = wrapper->last = nullptr;
    }
}

xmlDocPtr parse_in_parts(int fd, size_t size, const std::string& path, const LoadOptions& options)
{
    auto refuse = [&](const std::string& why) -> xmlDocPtr {
        if (options.report) options.report->refusal = why;
        return nullptr;
    };
    if (options.report) *options.report = {};
    const MappedFile file(fd, size);
    const std::string_view bytes = file.bytes();
    if (bytes.empty()) return refuse("the file cannot be mapped");
    // The list ends at the last "</vehicles>": the end of the file after it holds no other,
    // which the proof of the head's join needs.
    const size_t list_end = bytes.rfind("</vehicles>");
    const size_t first = find_cut(bytes, 0, list_end == std::string_view::npos ? 0 : list_end);
    if (first == std::string_view::npos) return refuse("no vehicle list");
    const size_t count = options.parts ? options.parts : std::min(worker_count(size, BYTES_PER_PART), MOST_PARTS);
    if (count < 2) return refuse("too small for parts");
    const size_t head_cut =
        find_cut(bytes, first + 1 + std::min(HEAD_BYTES, (list_end - first) / (count + 1)), list_end);
    if (head_cut == std::string_view::npos) return refuse("too few vehicles for parts");

    std::string refusal;
    EqualisedElements head_equalised;
    xmlDocPtr doc =
        parse_head(bytes, head_cut, list_end, path, &head_equalised, options.equalise, options.control, refusal);
    if (!doc) return refuse(refusal);
    std::unique_ptr<xmlDoc, DocFree> tree(doc);
    xmlNodePtr list = find_element(xmlDocGetRootElement(doc), "site/vehicles");
    if (!list || !doc->dict) return refuse("the head has no list");

    std::vector<Part> parts = cut_parts(bytes, head_cut, list_end, count);
    if (options.report)
        for (const Part& part : parts) options.report->cuts.push_back(uint64_t(part.bytes.data() - bytes.data()));
    shift_lines_after(list, number_lines(bytes, parts));
    // Threads that all build trees at once contend for the kernel when malloc grows its heaps in
    // small steps.
    static std::once_flag pad;
    std::call_once(pad, [] { mallopt(M_TOP_PAD, 64 << 20); });
    parse_parts(parts, doc, options.equalise, options.control);
    if (!std::all_of(parts.begin(), parts.end(), [](const Part& p) { return p.ok; })) {
        free_parts(parts);
        return refuse("a part cannot be parsed on its own");
    }
    // The one pass holds every name in one dictionary, bounded: parts that each stay below the
    // bound may hold more together. Up to half of it (names met in several parts counted in
    // each) the one pass's dictionary, growing fourfold, takes every name too; above, the one
    // pass decides.
    size_t names = xmlDictGetUsage(doc->dict);
    for (const Part& part : parts) names += part.names;
    if (names > NAME_BYTES / 2) {
        free_parts(parts);
        return refuse("many names");
    }

    append_parts(list, parts);
    free_parts(parts);
    if (options.equalised) {
        *options.equalised = std::move(head_equalised);
        for (Part& part : parts)
            std::move(part.equalised.begin(), part.equalised.end(), std::back_inserter(*options.equalised));
    }
    if (options.report) options.report->parts = parts.size() + 1;
    return tree.release();
}

}  // namespace

void prepare_document_parser()
{
    static std::once_flag once;
    std::call_once(once, [] {
        xmlInitParser();
        // Process-wide: set once and never swapped back, so no parse, on any thread, can load
        // an external entity or DTD.
        xmlSetExternalEntityLoader(refuse_entity);
    });
    // On the calling thread too, which may have used libxml2 before.
    filter_libxml2_messages();
}

namespace {

std::vector<int> hex_group_sizes(const std::string& axgrps)
{
    std::vector<int> sizes;
    sizes.reserve(axgrps.size());
    for (char c : axgrps) {
        auto size = group_digit(c);
        if (!size)
            throw Error("axle group string " + quoted(axgrps) + " holds a character that is no hexadecimal digit");
        if (*size == 0) throw Error("axle group string " + quoted(axgrps) + " holds a group of size 0");
        sizes.push_back(*size);
    }
    return sizes;
}

// Each group whose weights differ gets their mean; true when any did.
bool equalise_groups(const std::vector<std::vector<int>>& groups, std::vector<double>& weights)
{
    bool changed = false;
    for (const auto& group : groups) {
        bool uniform = true;
        for (int a : group) uniform = uniform && weights[size_t(a)] == weights[size_t(group.front())];
        if (uniform) continue;
        double sum = 0;
        for (int a : group) sum += weights[size_t(a)];
        double mean = sum / double(group.size());
        for (int a : group) weights[size_t(a)] = mean;
        changed = true;
    }
    return changed;
}

}  // namespace

bool equalise_group_weights(xmlNodePtr vehicle, std::vector<std::string>* original)
{
    auto axgrps = find_text(vehicle, "wim/axgrps");
    if (!axgrps || axgrps->empty()) throw Error("no axle group string (wim/axgrps)");
    const std::vector<int> sizes = hex_group_sizes(*axgrps);

    std::vector<double> weights;
    std::vector<std::string> texts;
    std::vector<xmlNodePtr> weight_texts;  // the text node each weight was read from
    for (xmlNodePtr w : select_elements(vehicle, "wim/acws/w")) {
        xmlNodePtr text_node = first_text_node(w);
        if (!text_node) continue;
        std::string text = text_node->content ? reinterpret_cast<const char*>(text_node->content) : "";
        auto weight = parse_number(text);
        if (!weight) throw Error("axle weight " + quoted(text) + " is not a number");
        texts.push_back(std::move(text));
        weights.push_back(*weight);
        weight_texts.push_back(text_node);
    }
    // The count comes before the groups: a long string would otherwise build millions of axle
    // numbers only to be refused.
    size_t axles = 0;
    for (int size : sizes) axles += size_t(size);
    if (axles > weights.size())
        throw Error("axle group string " + quoted(*axgrps) + " counts " + std::to_string(axles) +
                    " axles but the vehicle has " + std::to_string(weights.size()) + " axle weights");
    auto groups = grps_to_combs_type(sizes);

    if (!equalise_groups(groups, weights)) return false;
    // Each weight is written over the text it was read from: the weights' attributes and every
    // other node of the list (comments, other elements, a vehicle stored inside it) stay.
    std::vector<std::string> written;
    written.reserve(weights.size());
    for (double weight : weights) written.push_back(number_text(weight));
    for (size_t k = 0; k < weights.size(); ++k) {
        xmlNodeSetContent(weight_texts[k], BAD_CAST written[k].c_str());
        if (!weight_texts[k]->content) throw std::bad_alloc();
    }
    if (original) *original = std::move(texts);
    return true;
}

xmlDocPtr parse_swd_file(const std::string& path, const LoadOptions& options)
{
    prepare_document_parser();
    if (options.bytes)
        return parse_serially(-1, path, options.equalised, options.equalise, options.control, options.bytes);
    FileDescriptor file(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (file.get() < 0) throw Error(path + ": cannot open: " + std::strerror(errno));
    struct stat info {};
    if (::fstat(file.get(), &info) != 0) throw Error(path + ": cannot read: " + std::strerror(errno));
    if (S_ISDIR(info.st_mode)) throw Error(path + ": cannot open: is a folder");

    if (options.control) options.control->total = static_cast<size_t>(info.st_size);
    if (options.parts != 1 && S_ISREG(info.st_mode))
        if (xmlDocPtr doc = parse_in_parts(file.get(), static_cast<size_t>(info.st_size), path, options)) return doc;
    // Also every file the parts refused: the one pass reports exactly its own message and line.
    if (::lseek(file.get(), 0, SEEK_SET) != 0) throw Error(path + ": cannot read: " + std::strerror(errno));
    if (options.equalised) options.equalised->clear();
    check_cancel(options.control);
    if (options.control) options.control->done = 0;
    if (options.control) options.control->items = 0;
    return parse_serially(file.get(), path, options.equalised, options.equalise, options.control, nullptr,
                          options.cut_off_in_words);
}

}  // namespace wimdesk
