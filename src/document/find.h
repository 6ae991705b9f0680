#pragma once
#include <string>
#include <vector>

namespace wimdesk {

class SWD;

// The rows of the view, in view order, whose record time text begins with `needle`, or whose
// number plate (anpr/lp) or note (other/pb/note) holds it; letters match in either case. An
// empty needle finds nothing.
std::vector<long long> find_rows(const SWD& swd, const std::string& needle);

}  // namespace wimdesk
