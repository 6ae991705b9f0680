#pragma once
#include <string>
#include <string_view>

namespace wimdesk {

// Checks that bytes are UTF-8 (no overlong forms, no surrogates) and resolves the five
// predefined entities and the character references in them. Anything else that starts with "&"
// stays as it is. Throws Error on bytes that are not UTF-8.
std::string resolve_xml_references(std::string_view bytes);

}  // namespace wimdesk
