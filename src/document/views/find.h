#pragma once
#include <string>
#include <vector>

namespace wimdesk {

class SWD;
struct TaskControl;

// The rows of the view, in view order, whose record time text begins with `needle`, or whose
// number plate (anpr/lp) or note (other/pb/note) holds it; letters match in either case. An
// empty needle finds nothing. Large views are searched on several threads; `control` counts
// the rows searched and may cancel (Cancelled).
std::vector<long long> find_rows(const SWD& swd, const std::string& needle, TaskControl* control = nullptr);

}  // namespace wimdesk
