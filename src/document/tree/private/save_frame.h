#pragma once
#include <libxml/tree.h>

#include <string>

namespace wimdesk {

// What the save stream writes before the vehicles and after them.
struct SaveFrame {
    std::string head, foot;
};

// The frame of a document whose root is `root`: the XML declaration, then every node outside the
// vehicle lists (swd/site/vehicles) as libxml2 writes it, the vehicles' place being the content
// of the first list after the blanks it starts with. A file that holds nothing there but the site
// name (and blanks, and the root's version="1") gets the fixed frame of the plain layout instead.
// Throws Error when there is no site name.
SaveFrame save_frame(xmlDocPtr doc, xmlNodePtr root);

}  // namespace wimdesk
