#pragma once
// A test that links failing_allocation.cpp replaces operator new: once armed, one allocation
// throws std::bad_alloc, as when the system refuses memory, and the following ones succeed
// again. (Under the address sanitizer a refused operator new
// ends the program instead of throwing, so refusing here is the only way to reach the catch.)
#include <cstddef>

namespace test_support {

// The allocation after the next `skip` ones.
void fail_allocation(std::size_t skip);
// Whether the armed allocation came (and failed); disarms.
bool allocation_failed();

}  // namespace test_support
