#pragma once
// A test that links failing_allocation.cpp replaces operator new: once armed, one allocation
// throws std::bad_alloc, as when the system refuses memory, and the following ones succeed
// again; or, from then on, every one, as when memory has run out. libxml2's own allocations
// (its malloc, realloc and strdup) can be refused the same way, counted on their own.
// (Under the address sanitizer a refused operator new ends the program instead of throwing, so
// refusing here is the only way to reach the catch.)
#include <cstddef>

namespace test_support {

// The allocation after the next `skip` ones; with `from_then_on` every later one too.
void fail_allocation(std::size_t skip, bool from_then_on = false);
// The same for libxml2's allocations, which then yield null.
void fail_libxml2_allocation(std::size_t skip, bool from_then_on = false);
// Whether an armed allocation came (and failed); disarms both.
bool allocation_failed();

}  // namespace test_support
