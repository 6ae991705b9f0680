#include "failing_allocation.h"

#include <libxml/xmlmemory.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <new>

namespace {

// The allocations to let through before the one that fails, plus one; 0 when disarmed. One
// that stays at 1 refuses every allocation from then on.
struct Arming {
    std::atomic<std::size_t> count{0};
    std::atomic<bool> from_then_on{false};

    void arm(std::size_t skip, bool persistent)
    {
        count = 0;
        from_then_on = persistent;
        count = skip + 1;
    }
    bool refuses();
};

Arming new_arming, libxml2_arming;
std::atomic<bool> failed{false};

bool Arming::refuses()
{
    for (std::size_t n = count.load(std::memory_order_relaxed); n;) {
        if (n == 1 && from_then_on) {
            failed = true;
            return true;
        }
        if (count.compare_exchange_weak(n, n - 1)) {
            if (n > 1) return false;
            failed = true;
            return true;
        }
    }
    return false;
}

void* allocate(std::size_t size)
{
    if (new_arming.refuses()) throw std::bad_alloc();
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}

// Callers of the nothrow forms cope with a null (a sort falls back to less memory): never refused.
void* allocate(std::size_t size, const std::nothrow_t&) noexcept { return std::malloc(size ? size : 1); }

void* libxml2_malloc(std::size_t size) { return libxml2_arming.refuses() ? nullptr : std::malloc(size); }
void* libxml2_realloc(void* p, std::size_t size) { return libxml2_arming.refuses() ? nullptr : std::realloc(p, size); }
char* libxml2_strdup(const char* s) { return libxml2_arming.refuses() ? nullptr : ::strdup(s); }
void libxml2_free(void* p) { std::free(p); }

}  // namespace

namespace test_support {

void fail_allocation(std::size_t skip, bool from_then_on)
{
    failed = false;
    new_arming.arm(skip, from_then_on);
}

void fail_libxml2_allocation(std::size_t skip, bool from_then_on)
{
    // libxml2's own functions are malloc's too, so what it allocated before is freed alike.
    static const bool installed = xmlMemSetup(libxml2_free, libxml2_malloc, libxml2_realloc, libxml2_strdup) == 0;
    static_cast<void>(installed);
    failed = false;
    libxml2_arming.arm(skip, from_then_on);
}

bool allocation_failed()
{
    new_arming.count = 0;
    libxml2_arming.count = 0;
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
