#pragma once
#include <functional>
#include <string>

#include "site_health.h"

namespace wimdesk {

// The site-health table as text (aligned columns, a "*" after a value outside its band, the bands
// below), CSV or JSON lines.
void print_site_health(const SiteHealth& health, const std::string& format,
                       const std::function<void(const std::string&)>& out);

}  // namespace wimdesk
