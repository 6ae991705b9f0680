#include "tag_path.h"

#include <cstring>

#include "number_text.h"

namespace wimdesk {

namespace {

bool is_text_node(xmlNodePtr n) { return n->type == XML_TEXT_NODE || n->type == XML_CDATA_SECTION_NODE; }

bool has_name(xmlNodePtr n, std::string_view name)
{
    return n->type == XML_ELEMENT_NODE && std::strlen(reinterpret_cast<const char*>(n->name)) == name.size() &&
           std::memcmp(n->name, name.data(), name.size()) == 0;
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

}  // namespace

std::vector<xmlNodePtr> select_elements(xmlNodePtr vehicle, const std::string& tag_path)
{
    std::vector<xmlNodePtr> current{vehicle};
    std::string_view rest(tag_path);
    while (!current.empty()) {
        size_t slash = rest.find('/');
        std::string_view piece = rest.substr(0, slash);
        Step step;
        if (!parse_step(piece, step)) return {};
        std::vector<xmlNodePtr> next;
        for (xmlNodePtr parent : current) {
            long long seen = 0;
            for (xmlNodePtr c = parent->children; c; c = c->next) {
                if (!has_name(c, step.name)) continue;
                ++seen;
                if (step.position == 0 || seen == step.position) next.push_back(c);
                if (seen == step.position) break;
            }
        }
        current.swap(next);
        if (slash == std::string_view::npos) break;
        rest.remove_prefix(slash + 1);
    }
    return current;
}

xmlNodePtr find_element(xmlNodePtr vehicle, const std::string& tag_path)
{
    auto selected = select_elements(vehicle, tag_path);
    return selected.empty() ? nullptr : selected.front();
}

std::optional<std::string> element_text(xmlNodePtr element)
{
    for (xmlNodePtr c = element->children; c; c = c->next)
        if (is_text_node(c)) return std::string(c->content ? reinterpret_cast<const char*>(c->content) : "");
    return std::nullopt;
}

std::optional<std::string> find_text(xmlNodePtr vehicle, const std::string& tag_path)
{
    for (xmlNodePtr e : select_elements(vehicle, tag_path))
        if (auto text = element_text(e)) return text;
    return std::nullopt;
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
