#pragma once
#include <functional>
#include <string>

#include "file_windows.h"
#include "site_health.h"

namespace wimdesk {

// The site-health table as text (aligned columns, a "*" after a value outside its band, the bands
// below), CSV or JSON lines.
void print_site_health(const SiteHealth& health, const std::string& format,
                       const std::function<void(const std::string&)>& out);

// A file's site-health sums, read window by window (or whole, where its windows cannot be
// read: then `file` gets its site and vehicle count from the whole document).
SiteHealthSums file_site_health_sums(const std::string& path, const std::string& classes,
                                     const SiteHealthSettings& settings, StreamedFile& file);

}  // namespace wimdesk
