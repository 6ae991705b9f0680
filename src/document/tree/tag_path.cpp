#include "tag_path.h"

#include <cstring>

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

struct ParsedStep {
    std::string_view name;
    long long position = 0;  // 0: every child of that name
};

bool parse_step(std::string_view text, ParsedStep& step)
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
    ParsedStep step;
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

// Names of one document mostly share the dictionary's copy; a name outside it (added by an
// edit, or kept by a part of a parallel parse) still compares by its characters.
bool has_name(xmlNodePtr n, const ResolvedPath::Step& step)
{
    if (n->type != XML_ELEMENT_NODE) return false;
    if (n->name == step.interned) return true;
    const char* own = reinterpret_cast<const char*>(n->name);
    return own[0] == step.name[0] && std::strcmp(own, step.name.c_str()) == 0;
}

// The first text of an element, as element_text finds it.
const xmlNode* first_text(xmlNodePtr element)
{
    for (xmlNodePtr c = element->children; c; c = c->next)
        if (is_text_node(c)) return c;
    return nullptr;
}

// walk over steps cut beforehand.
const xmlNode* walk_steps(xmlNodePtr parent, const ResolvedPath::Step* step, const ResolvedPath::Step* end)
{
    const bool last = step + 1 == end;
    long long seen = 0;
    for (xmlNodePtr c = parent->children; c; c = c->next) {
        if (!has_name(c, *step)) continue;
        ++seen;
        if (step->position == 0 || seen == step->position)
            if (const xmlNode* text = last ? first_text(c) : walk_steps(c, step + 1, end)) return text;
        if (seen == step->position) break;
    }
    return nullptr;
}

constexpr size_t LANES = 16;
constexpr size_t MAX_DEPTH = 8;  // deeper paths take the plain walk

// One vehicle's walk_steps as a sequence of single node visits, so that one thread can keep the
// walks of several vehicles going at once: each visit prefetches the node the next one reads.
class Lane {
public:
    using Step = ResolvedPath::Step;

    void start(const std::vector<Step>& steps, xmlNodePtr vehicle, size_t index)
    {
        steps_ = steps.data();
        last_ = steps.size() - 1;
        index_ = index;
        depth_ = 0;
        scanning_ = answered_ = false;
        result_ = nullptr;
        seen_[0] = 0;
        go(cursor_[0], vehicle->children);
    }
    size_t index() const { return index_; }

    // Visits one node; true once the vehicle is answered.
    bool visit()
    {
        if (answered_) return true;
        if (scanning_) {
            scan_text();
            return false;
        }
        xmlNodePtr c = cursor_[depth_];
        if (!c) {
            if (depth_ == 0) return answered_ = true;
            --depth_;
            pass_selected();
            return false;
        }
        const Step& step = steps_[depth_];
        const bool selected = has_name(c, step) && (step.position == 0 || ++seen_[depth_] == step.position);
        if (!selected) {
            go(cursor_[depth_], c->next);
        } else if (depth_ == last_) {
            scanning_ = true;
            go(text_, c->children);
        } else {
            ++depth_;
            seen_[depth_] = 0;
            go(cursor_[depth_], c->children);
        }
        return false;
    }

    std::optional<std::string_view> text() const
    {
        if (!result_) return std::nullopt;
        return result_->content ? std::string_view(reinterpret_cast<const char*>(result_->content))
                                : std::string_view();
    }

private:
    static void go(xmlNodePtr& cursor, xmlNodePtr to)
    {
        cursor = to;
        __builtin_prefetch(to);
    }

    void scan_text()
    {
        if (!text_) {
            scanning_ = false;
            pass_selected();
        } else if (is_text_node(text_)) {
            result_ = text_;
            answered_ = true;  // told at the next visit, its text fetched meanwhile
            __builtin_prefetch(text_->content);
        } else {
            go(text_, text_->next);
        }
    }

    // The selected element at this depth gave no text: on to its next sibling, unless the step
    // names one position and this was it.
    void pass_selected() { go(cursor_[depth_], steps_[depth_].position != 0 ? nullptr : cursor_[depth_]->next); }

    const Step* steps_ = nullptr;
    size_t last_ = 0, index_ = 0, depth_ = 0;
    bool scanning_ = false, answered_ = false;
    xmlNodePtr cursor_[MAX_DEPTH] = {}, text_ = nullptr, result_ = nullptr;
    long long seen_[MAX_DEPTH] = {};
};

}  // namespace

ResolvedPath::ResolvedPath(xmlDocPtr doc, const std::string& tag_path)
{
    std::string_view rest = tag_path;
    while (true) {
        const size_t slash = rest.find('/');
        ParsedStep parsed;
        if (!parse_step(rest.substr(0, slash), parsed)) {
            steps_.clear();
            return;
        }
        Step step{std::string(parsed.name), nullptr, parsed.position};
        if (doc && doc->dict)
            step.interned =
                xmlDictExists(doc->dict, reinterpret_cast<const xmlChar*>(step.name.data()), int(step.name.size()));
        steps_.push_back(std::move(step));
        if (slash == std::string_view::npos) return;
        rest = rest.substr(slash + 1);
    }
}

std::optional<std::string_view> ResolvedPath::text(xmlNodePtr vehicle) const
{
    if (steps_.empty()) return std::nullopt;
    const xmlNode* text = walk_steps(vehicle, steps_.data(), steps_.data() + steps_.size());
    if (!text) return std::nullopt;
    return text->content ? std::string_view(reinterpret_cast<const char*>(text->content)) : std::string_view();
}

void ResolvedPath::texts(const xmlNodePtr* vehicles, size_t count, std::optional<std::string_view>* out) const
{
    if (steps_.empty() || steps_.size() > MAX_DEPTH) {
        for (size_t i = 0; i < count; ++i) out[i] = text(vehicles[i]);
        return;
    }
    Lane lanes[LANES];
    size_t active = 0, next = 0;
    for (; active < LANES && next < count; ++active, ++next) lanes[active].start(steps_, vehicles[next], next);
    while (active > 0) {
        for (size_t k = 0; k < active;) {
            Lane& lane = lanes[k];
            if (!lane.visit()) {
                ++k;
                continue;
            }
            out[lane.index()] = lane.text();
            if (next < count) {
                if (next + LANES < count) __builtin_prefetch(vehicles[next + LANES]);
                lane.start(steps_, vehicles[next], next);
                ++next;
                ++k;
            } else {
                lane = lanes[--active];
            }
        }
    }
}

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
