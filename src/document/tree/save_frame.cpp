// The save stream's text around the vehicles.
#include "save_frame.h"

#include <libxml/xmlsave.h>

#include <memory>
#include <new>
#include <optional>

#include "error.h"
#include "tag_path.h"
#include "xml_dump.h"
#include "xml_messages.h"
#include "xml_text.h"

namespace wimdesk {

namespace {

bool is_element(xmlNodePtr n, const char* name)
{
    return n->type == XML_ELEMENT_NODE && xmlStrEqual(n->name, BAD_CAST name);
}

bool is_blank(xmlNodePtr n) { return n->type == XML_TEXT_NODE && xmlIsBlankNode(n); }

bool bare(xmlNodePtr e) { return !e->ns && !e->nsDef && !e->properties; }

// A site whose vehicles the save stream writes.
bool holds_list(xmlNodePtr site)
{
    if (!is_element(site, "site")) return false;
    for (xmlNodePtr c = site->children; c; c = c->next)
        if (is_element(c, "vehicles")) return true;
    return false;
}

// The root's only attribute may be version="1", which the plain frame writes.
bool plain_root(xmlNodePtr root)
{
    if (root->ns || root->nsDef) return false;
    const xmlAttrPtr a = root->properties;
    if (!a) return true;
    return !a->next && !a->ns && xmlStrEqual(a->name, BAD_CAST "version") && a->children &&
           a->children->type == XML_TEXT_NODE && !a->children->next && xmlStrEqual(a->children->content, BAD_CAST "1");
}

// Nothing but blanks, the site with its name (text alone) and one list: the plain layout.
bool plain_layout(xmlDocPtr doc, xmlNodePtr root)
{
    for (xmlNodePtr c = doc->children; c; c = c->next)
        if (c != root) return false;
    if (!plain_root(root)) return false;
    xmlNodePtr site = nullptr;
    for (xmlNodePtr c = root->children; c; c = c->next) {
        if (is_blank(c)) continue;
        if (site || !is_element(c, "site") || !bare(c)) return false;
        site = c;
    }
    if (!site) return false;
    size_t names = 0, lists = 0;
    for (xmlNodePtr c = site->children; c; c = c->next) {
        if (is_blank(c)) continue;
        if (is_element(c, "name") && bare(c) && c->children && !c->children->next && c->children->type == XML_TEXT_NODE)
            ++names;
        else if (is_element(c, "vehicles") && bare(c))
            ++lists;
        else
            return false;
    }
    return names == 1 && lists == 1;
}

// libxml2's writing of single nodes, in UTF-8 as the rest of the frame. Elements are written from
// a copy in a document of our own that says it is UTF-8: libxml2 writes the characters of
// attribute values as references in a document that declares no encoding, and a saved file
// declares none, so that a second save would differ from the first.
class FrameWriter {
public:
    explicit FrameWriter(xmlDocPtr doc)
        : doc_(doc),
          out_(xmlOutputBufferCreateIO(XmlDump::append, nullptr, &dump_, nullptr), xmlOutputBufferClose),
          copies_(xmlNewDoc(BAD_CAST "1.0"), xmlFreeDoc)
    {
        if (!out_ || !copies_ || !(copies_->encoding = xmlStrdup(BAD_CAST "UTF-8"))) throw std::bad_alloc();
    }

    SaveFrame write(xmlNodePtr root)
    {
        libxml2_refused_memory();  // what an earlier call on this thread left
        text_ = &frame_.head;
        *text_ += "<?xml version=\"1.0\" ?>\n";
        for (xmlNodePtr c = doc_->children; c; c = c->next) {
            if (c == root)
                root_element(c);
            else
                node(c);
            *text_ += '\n';
        }
        *text_ += '\n';
        return std::move(frame_);
    }

private:
    std::string dumped(xmlDocPtr doc, xmlNodePtr n)
    {
        dump_.bytes.clear();
        xmlNodeDumpOutput(out_.get(), doc, n, 0, 0, "UTF-8");
        xmlOutputBufferFlush(out_.get());
        if (dump_.out_of_memory || libxml2_refused_memory()) throw std::bad_alloc();
        if (out_->error) throw Error("Cannot save: libxml2 cannot write the nodes around the vehicles");
        return std::move(dump_.bytes);
    }

    // An element deep (extended 1) or with its attributes and namespaces alone (2).
    std::string copied(xmlNodePtr e, int extended)
    {
        const std::unique_ptr<xmlNode, void (*)(xmlNodePtr)> copy(xmlDocCopyNode(e, copies_.get(), extended),
                                                                  xmlFreeNode);
        if (!copy) throw std::bad_alloc();
        // The copy declares, after the element's own declarations, the prefixes it uses from
        // above: in scope where the element stands, so not written.
        xmlNsPtr* own = &copy->nsDef;
        for (xmlNsPtr ns = e->nsDef; ns && *own; ns = ns->next) own = &(*own)->next;
        const std::unique_ptr<xmlNs, void (*)(xmlNsPtr)> from_above(*own, xmlFreeNsList);
        *own = nullptr;
        return dumped(copies_.get(), copy.get());
    }

    void node(xmlNodePtr n) { *text_ += n->type == XML_ELEMENT_NODE ? copied(n, 1) : dumped(doc_, n); }

    // An element without children is written as an empty-element tag.
    void start_tag(xmlNodePtr e)
    {
        std::string tag = copied(e, 2);
        if (tag.size() < 2 || tag.compare(tag.size() - 2, 2, "/>") != 0)
            throw Error("Cannot save: libxml2 wrote an unexpected start tag");
        tag.replace(tag.size() - 2, 2, ">");
        *text_ += tag;
    }
    void end_tag(xmlNodePtr e)
    {
        *text_ += "</";
        if (e->ns && e->ns->prefix) *text_ += std::string(reinterpret_cast<const char*>(e->ns->prefix)) + ":";
        *text_ += reinterpret_cast<const char*>(e->name);
        *text_ += '>';
    }

    // The root and each site that holds a list: their own nodes as read, the lists without
    // their vehicles.
    void root_element(xmlNodePtr root)
    {
        start_tag(root);
        for (xmlNodePtr c = root->children; c; c = c->next) {
            if (holds_list(c))
                site(c);
            else
                node(c);
        }
        end_tag(root);
    }
    void site(xmlNodePtr site)
    {
        start_tag(site);
        for (xmlNodePtr c = site->children; c; c = c->next) {
            if (is_element(c, "vehicles"))
                list(c);
            else
                node(c);
        }
        end_tag(site);
    }

    // A list holds the vehicles in the order of the save: only the blanks it starts with stay.
    void list(xmlNodePtr e)
    {
        start_tag(e);
        for (xmlNodePtr c = e->children; c && c->type == XML_TEXT_NODE; c = c->next) node(c);
        if (text_ == &frame_.head) text_ = &frame_.foot;
        end_tag(e);
    }

    xmlDocPtr doc_;
    XmlDump dump_;
    std::unique_ptr<xmlOutputBuffer, int (*)(xmlOutputBufferPtr)> out_;
    std::unique_ptr<xmlDoc, void (*)(xmlDocPtr)> copies_;
    SaveFrame frame_;
    std::string* text_ = nullptr;
};

}  // namespace

SaveFrame save_frame(xmlDocPtr doc, xmlNodePtr root)
{
    std::optional<std::string> site_name;
    if (root && xmlStrEqual(root->name, BAD_CAST "swd")) site_name = find_text(root, "site/name");
    if (!site_name) throw Error("Cannot save: the file has no site name (swd/site/name)");
    if (!plain_layout(doc, root)) return FrameWriter(doc).write(root);
    SaveFrame frame;
    frame.head = "<?xml version=\"1.0\" ?>\n<swd version=\"1\">\n  <site>\n    <name>";
    append_escaped(frame.head, *site_name);
    frame.head += "</name>\n    <vehicles>\n      ";
    frame.foot = "</vehicles>\n  </site>\n</swd>\n\n";
    return frame;
}

}  // namespace wimdesk
