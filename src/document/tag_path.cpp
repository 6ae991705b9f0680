#include "tag_path.h"

#include "number_text.h"

namespace wimdesk {

namespace {

bool is_text_node(xmlNodePtr n) { return n->type == XML_TEXT_NODE || n->type == XML_CDATA_SECTION_NODE; }

bool has_name(xmlNodePtr n, std::string_view name)
{
    if (n->type != XML_ELEMENT_NODE) return false;
    const char* own = reinterpret_cast<const char*>(n->name);
    for (char c : name)
        if (*own++ != c) return false;
    return *own == '\0';
}

struct Step {
    std::string_view name;
    long long position = 0;  // 0: every child of that name
};

bool parse_step(std::string_view text, Step& step)
{
    size_t open = text.find('[');
    if (open == std::string_view::npos) {
        step.name = text;
        step.position = 0;
        return !text.empty();
    }
    if (text.back() != ']') return false;
    auto position = parse_integer(text.substr(open + 1, text.size() - open - 2));
    if (!position || *position < 1) return false;
    step.name = text.substr(0, open);
    step.position = *position;
    return !step.name.empty();
}

// Offers each element that the rest of the path selects below parent to visit, in document
// order, until visit returns true; no list is built, so a cell read allocates nothing here.
template <typename Visit>
bool walk(xmlNodePtr parent, std::string_view rest, Visit& visit)
{
    size_t slash = rest.find('/');
    Step step;
    if (!parse_step(rest.substr(0, slash), step)) return false;
    bool last = slash == std::string_view::npos;
    std::string_view tail = last ? std::string_view() : rest.substr(slash + 1);
    long long seen = 0;
    for (xmlNodePtr c = parent->children; c; c = c->next) {
        if (!has_name(c, step.name)) continue;
        ++seen;
        if (step.position == 0 || seen == step.position)
            if (last ? visit(c) : walk(c, tail, visit)) return true;
        if (seen == step.position) break;
    }
    return false;
}

}  // namespace

std::vector<xmlNodePtr> select_elements(xmlNodePtr vehicle, const std::string& tag_path)
{
    std::vector<xmlNodePtr> selected;
    auto collect = [&](xmlNodePtr e) {
        selected.push_back(e);
        return false;
    };
    walk(vehicle, tag_path, collect);
    return selected;
}

xmlNodePtr find_element(xmlNodePtr vehicle, const std::string& tag_path)
{
    xmlNodePtr found = nullptr;
    auto first = [&](xmlNodePtr e) {
        found = e;
        return true;
    };
    walk(vehicle, tag_path, first);
    return found;
}

std::optional<std::string> element_text(xmlNodePtr element)
{
    for (xmlNodePtr c = element->children; c; c = c->next)
        if (is_text_node(c)) return std::string(c->content ? reinterpret_cast<const char*>(c->content) : "");
    return std::nullopt;
}

std::optional<std::string> find_text(xmlNodePtr vehicle, const std::string& tag_path)
{
    std::optional<std::string> text;
    auto first_text = [&](xmlNodePtr e) { return bool(text = element_text(e)); };
    walk(vehicle, tag_path, first_text);
    return text;
}

std::vector<xmlNodePtr> child_elements(xmlNodePtr parent, const char* name)
{
    std::vector<xmlNodePtr> out;
    for (xmlNodePtr c = parent->children; c; c = c->next)
        if (has_name(c, name)) out.push_back(c);
    return out;
}

void set_text(xmlNodePtr element, const std::optional<std::string>& text)
{
    xmlNodePtr c = element->children;
    while (c && is_text_node(c)) {
        xmlNodePtr next = c->next;
        xmlUnlinkNode(c);
        xmlFreeNode(c);
        c = next;
    }
    if (!text) return;
    xmlNodePtr node = xmlNewTextLen(reinterpret_cast<const xmlChar*>(text->data()), int(text->size()));
    if (element->children)
        xmlAddPrevSibling(element->children, node);
    else
        xmlAddChild(element, node);
}

std::vector<std::string> split(const std::string& tag_path)
{
    std::vector<std::string> steps;
    std::string piece;
    auto flush = [&] {
        if (!piece.empty()) steps.push_back(piece);
        piece.clear();
    };
    for (size_t i = 0; i < tag_path.size(); ++i) {
        char c = tag_path[i];
        if (c == '/' || c == '[' || c == ']') {
            flush();
        } else if (c >= '0' && c <= '9') {
            flush();
            while (i < tag_path.size() && tag_path[i] >= '0' && tag_path[i] <= '9') piece += tag_path[i++];
            --i;
            flush();
        } else {
            piece += c;
        }
    }
    flush();
    return steps;
}

}  // namespace wimdesk
