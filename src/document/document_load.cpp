#include "document_load.h"

#include <fcntl.h>
#include <libxml/SAX2.h>
#include <libxml/parser.h>
#include <libxml/parserInternals.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <memory>
#include <optional>

#include "error.h"
#include "number_text.h"
#include "tag_path.h"
#include "utilities.h"

namespace wimdesk {

namespace {

std::optional<int> hex_digit(char c)
{
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return std::nullopt;
}

std::string quoted(const std::string& text) { return "'" + text + "'"; }

// What one parse carries between libxml2's callbacks.
struct LoadState {
    endElementNsSAX2Func end_element = nullptr;
    std::optional<std::string> vehicle_error;  // the first vehicle that could not be equalised
    EqualisedElements* equalised = nullptr;
    std::optional<std::string> xml_error;  // the first fatal error of the parser
};

// Entity content is parsed by libxml2 with a context of its own, so the state is found here
// rather than through the context.
thread_local LoadState* current_state = nullptr;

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
    try {
        std::vector<std::string> original;
        if (equalise_group_weights(closing, state->equalised ? &original : nullptr) && state->equalised)
            state->equalised->emplace_back(closing, std::move(original));
    } catch (const Error& e) {
        state->vehicle_error = "line " + std::to_string(xmlGetLineNo(closing)) + ": vehicle: " + e.what();
        xmlStopParser(ctxt);
    }
}

void collect_error(void*, xmlErrorPtr error)
{
    LoadState* state = current_state;
    if (!state || !error || error->level != XML_ERR_FATAL || state->xml_error) return;
    std::string message = error->message ? error->message : "unknown error";
    while (!message.empty() && (message.back() == '\n' || message.back() == ' ')) message.pop_back();
    state->xml_error = "line " + std::to_string(error->line) + ": " + message;
}

xmlParserInputPtr refuse_entity(const char*, const char*, xmlParserCtxtPtr) { return nullptr; }

// Every external entity or DTD the file names is refused for the length of one parse.
class RefuseExternalLoads {
public:
    RefuseExternalLoads() : previous_(xmlGetExternalEntityLoader()) { xmlSetExternalEntityLoader(refuse_entity); }
    ~RefuseExternalLoads() { xmlSetExternalEntityLoader(previous_); }
    RefuseExternalLoads(const RefuseExternalLoads&) = delete;
    RefuseExternalLoads& operator=(const RefuseExternalLoads&) = delete;

private:
    xmlExternalEntityLoader previous_;
};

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

struct ContextFree {
    void operator()(xmlParserCtxtPtr ctxt) const { xmlFreeParserCtxt(ctxt); }
};

constexpr int PARSE_OPTIONS =
    XML_PARSE_NOENT | XML_PARSE_NOCDATA | XML_PARSE_NONET | XML_PARSE_BIG_LINES | XML_PARSE_COMPACT;

}  // namespace

namespace {

std::vector<int> hex_group_sizes(const std::string& axgrps)
{
    std::vector<int> sizes;
    sizes.reserve(axgrps.size());
    for (char c : axgrps) {
        auto size = hex_digit(c);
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
    auto groups = grps_to_combs_type(hex_group_sizes(*axgrps));

    std::vector<double> weights;
    std::vector<std::string> texts;
    for (xmlNodePtr w : select_elements(vehicle, "wim/acws/w")) {
        auto text = element_text(w);
        if (!text) continue;
        texts.push_back(*text);
        auto weight = parse_number(*text);
        if (!weight) throw Error("axle weight " + quoted(*text) + " is not a number");
        weights.push_back(*weight);
    }
    size_t axles = groups.empty() || groups.back().empty() ? 0 : size_t(groups.back().back()) + 1;
    if (axles > weights.size())
        throw Error("axle group string " + quoted(*axgrps) + " counts " + std::to_string(axles) +
                    " axles but the vehicle has " + std::to_string(weights.size()) + " axle weights");

    if (!equalise_groups(groups, weights)) return false;
    replaceChildrenWith(find_element(vehicle, "wim/acws"), "w", weights);
    if (original) *original = std::move(texts);
    return true;
}

xmlDocPtr parse_swd_file(const std::string& path, EqualisedElements* equalised)
{
    FileDescriptor file(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (file.get() < 0) throw Error(path + ": cannot open: " + std::strerror(errno));
    struct stat info {};
    if (::fstat(file.get(), &info) != 0) throw Error(path + ": cannot read: " + std::strerror(errno));
    if (S_ISDIR(info.st_mode)) throw Error(path + ": cannot open: is a folder");

    xmlInitParser();
    std::unique_ptr<xmlParserCtxt, ContextFree> ctxt(xmlNewParserCtxt());
    if (!ctxt) throw Error(path + ": out of memory");

    LoadState state;
    state.end_element = ctxt->sax->endElementNs;
    state.equalised = equalised;
    ctxt->sax->endElementNs = end_element;
    ctxt->sax->serror = collect_error;

    xmlDocPtr doc;
    {
        RefuseExternalLoads refuse;
        current_state = &state;
        // The descriptor, not the path: the file itself must not go through the refusing loader.
        doc = xmlCtxtReadFd(ctxt.get(), file.get(), path.c_str(), nullptr, PARSE_OPTIONS);
        current_state = nullptr;
    }
    if (state.vehicle_error) {
        xmlFreeDoc(doc);
        throw Error(path + ": " + *state.vehicle_error);
    }
    if (!doc || !ctxt->wellFormed) {
        xmlFreeDoc(doc);
        throw Error(path + ": not well-formed XML: " + state.xml_error.value_or("cannot parse"));
    }
    return doc;
}

}  // namespace wimdesk
