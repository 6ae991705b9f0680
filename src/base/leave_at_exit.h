#pragma once
#include <memory>

namespace wimdesk {

// Freeing a tree of millions of nodes takes seconds, which the operating system does at once
// when the process ends. A program whose output is written hands such an object over here
// instead of freeing it. Sanitizer builds (WIMDESK_FREE_AT_EXIT) free it, so leaks stay visible.
template <typename T, typename D>
void leave_at_exit(std::unique_ptr<T, D>& owner)
{
#ifdef WIMDESK_FREE_AT_EXIT
    owner.reset();
#else
    static_cast<void>(owner.release());
#endif
}

}  // namespace wimdesk
