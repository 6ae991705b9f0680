#pragma once
// The values of a vehicle element as swdtool diff compares them: every leaf by its path.
#include <libxml/tree.h>

#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "tag_path.h"

namespace wimdesk {

// The elements whose children are the items of a list (numbered even when only one).
bool is_list_element(const xmlChar* name);

// How often each name comes among an element's children, and how many of them were numbered so
// far. Nearly every element has few children, where a short list beats a hash table; an element
// with thousands of differently named children would make the list quadratic.
class ChildNames {
public:
    struct Name {
        int count = 0, number = 0;
    };
    explicit ChildNames(xmlNodePtr element);
    Name& operator[](const xmlChar* name);

    // The names looked at so far (in the list, or a hash table's lookup): the work done.
    size_t steps() const { return steps_; }

private:
    bool hashed_ = false;
    size_t steps_ = 0;
    std::vector<std::pair<const xmlChar*, Name>> few_;
    std::unordered_map<std::string_view, Name> many_;
};

// Hands each leaf below `element` to emit(path, text) in document order: its path ("wim/gvw",
// "wim/acws/w[2]", "anpr/lp/@conf" for an attribute) and its text. Items of the lists, and any
// element whose name repeats among its siblings, carry their number from 1. `steps`, when
// given, grows by the names looked at.
template <class Emit>
void collect_leaves(xmlNodePtr element, const std::string& path, const Emit& emit, size_t* steps = nullptr)
{
    for (xmlAttrPtr a = element->properties; a; a = a->next) {
        xmlChar* value = xmlNodeGetContent(reinterpret_cast<xmlNodePtr>(a));
        emit(path + "/@" + reinterpret_cast<const char*>(a->name),
             std::optional<std::string>(value ? reinterpret_cast<const char*>(value) : ""));
        xmlFree(value);
    }
    ChildNames names(element);
    for (xmlNodePtr c = element->children; c; c = c->next)
        if (c->type == XML_ELEMENT_NODE) ++names[c->name].count;
    const bool list = is_list_element(element->name);
    bool leaf = true;
    for (xmlNodePtr c = element->children; c; c = c->next) {
        if (c->type != XML_ELEMENT_NODE) continue;
        leaf = false;
        std::string step = path.empty() ? std::string() : path + "/";
        step += reinterpret_cast<const char*>(c->name);
        ChildNames::Name& n = names[c->name];
        if (list || n.count > 1) step += "[" + std::to_string(++n.number) + "]";
        collect_leaves(c, step, emit, steps);
    }
    if (steps) *steps += names.steps();
    if (leaf && !path.empty()) emit(path, element_text(element));
}

}  // namespace wimdesk
