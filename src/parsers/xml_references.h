#pragma once
#include <string>
#include <string_view>

namespace wimdesk {

// Checks that bytes are UTF-8 (no overlong forms, no surrogates) and gives the character data
// they hold, as an XML reader sees it: the five predefined entities and the character references
// resolved, line ends (CR LF, a lone CR) as line feeds, CDATA sections as their text, comments and
// processing instructions left out. Anything else that starts with "&" stays as it is. Throws
// Error on bytes that are not UTF-8.
std::string resolve_xml_references(std::string_view bytes);

}  // namespace wimdesk
