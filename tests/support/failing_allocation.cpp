#include "failing_allocation.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace {

// The allocations to let through before the one that fails, plus one; 0 when disarmed.
std::atomic<std::size_t> armed{0};
std::atomic<bool> failed{false};

void* allocate(std::size_t size)
{
    for (std::size_t n = armed.load(std::memory_order_relaxed); n;)
        if (armed.compare_exchange_weak(n, n - 1)) {
            if (n > 1) break;
            failed = true;
            throw std::bad_alloc();
        }
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}

// Callers of the nothrow forms cope with a null (a sort falls back to less memory): never refused.
void* allocate(std::size_t size, const std::nothrow_t&) noexcept { return std::malloc(size ? size : 1); }

}  // namespace

namespace test_support {

void fail_allocation(std::size_t skip)
{
    failed = false;
    armed = skip + 1;
}

bool allocation_failed()
{
    armed = 0;
    return failed.exchange(false);
}

}  // namespace test_support

// The replaceable forms that pair with free(); the aligned ones stay the library's.
void* operator new(std::size_t size) { return allocate(size); }
void* operator new[](std::size_t size) { return allocate(size); }
void* operator new(std::size_t size, const std::nothrow_t& t) noexcept { return allocate(size, t); }
void* operator new[](std::size_t size, const std::nothrow_t& t) noexcept { return allocate(size, t); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }
