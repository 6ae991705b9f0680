#include "vehicle_leaves.h"

#include <set>

namespace wimdesk {

namespace {

constexpr size_t FEW = 16;

}  // namespace

bool is_list_element(const xmlChar* name)
{
    static const std::set<std::string> lists = {"acws", "abws", "ads", "temps", "sss", "tyretype", "altclss"};
    return lists.count(reinterpret_cast<const char*>(name)) > 0;
}

ChildNames::ChildNames(xmlNodePtr element)
{
    size_t children = 0;
    for (xmlNodePtr c = element->children; c && children <= FEW; c = c->next) children += c->type == XML_ELEMENT_NODE;
    hashed_ = children > FEW;
}

ChildNames::Name& ChildNames::operator[](const xmlChar* name)
{
    if (hashed_) {
        ++steps_;
        return many_[reinterpret_cast<const char*>(name)];
    }
    for (auto& [n, counts] : few_) {
        ++steps_;
        if (xmlStrEqual(n, name)) return counts;
    }
    return few_.emplace_back(name, Name{}).second;
}

}  // namespace wimdesk
