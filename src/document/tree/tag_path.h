#pragma once
#include <libxml/tree.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Tag paths relative to one vehicle element: "wim/gvw", "wim/acws/w[3]".
namespace wimdesk {

// The elements a tag path selects, in document order: a plain step selects every child of that
// name, a step "name[k]" only the k-th such child (from 1).
std::vector<xmlNodePtr> select_elements(xmlNodePtr vehicle, const std::string& tag_path);

// The first selected element, or nullptr. Edits take this one, with or without text.
xmlNodePtr find_element(xmlNodePtr vehicle, const std::string& tag_path);

// The first text node directly inside one of the selected elements, or none.
std::optional<std::string> find_text(xmlNodePtr vehicle, const std::string& tag_path);

// The first text directly inside one element, or none (CDATA counts as text).
std::optional<std::string> element_text(xmlNodePtr element);

// A tag path read in every vehicle of one document: cut into steps once, its names looked up
// once in the document's dictionary so that most name tests compare pointers. Selects what
// find_text selects; only reads the tree, so several threads may share one.
class ResolvedPath {
public:
    ResolvedPath(xmlDocPtr doc, const std::string& tag_path);

    // As find_text, but the text stays in the tree (valid until the tree changes).
    std::optional<std::string_view> text(xmlNodePtr vehicle) const;
    // text() of count vehicles into out: several vehicles are walked side by side, so that their
    // nodes are fetched from memory at the same time rather than one after the other.
    void texts(const xmlNodePtr* vehicles, size_t count, std::optional<std::string_view>* out) const;

    struct Step {
        std::string name;
        const xmlChar* interned = nullptr;  // the dictionary's copy of name, when it has one
        long long position = 0;             // 0: every child of that name
    };

private:
    std::vector<Step> steps_;  // empty when a step cannot be read: nothing is selected
};

// The child elements of a parent with the given name, in order.
std::vector<xmlNodePtr> child_elements(xmlNodePtr parent, const char* name);

// Replaces the text before the element's first child element. An empty text stays an empty
// text node (written <a></a>); none leaves no text (written <a/> when nothing else is inside).
void set_text(xmlNodePtr element, const std::optional<std::string>& text);

// A tag path cut into its steps: at "/", "[" and "]" and around every run of digits, empty
// pieces dropped: "wim/acws/w[3]" gives wim, acws, w, 3.
std::vector<std::string> split(const std::string& tag_path);

}  // namespace wimdesk
