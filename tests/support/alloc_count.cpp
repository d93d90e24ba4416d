/*
 * Replaces the global allocation operators with malloc-backed ones that add to a shared total
 * while some AllocCount is still counting; each object reports how far the total has grown since
 * its construction.
 */
#include "support/alloc_count.h"

#include <cstdlib>
#include <new>

// A depth rather than a flag, so overlapping AllocCount objects keep counting until the last one
// finishes.
static std::atomic<int> counting{0};
static std::atomic<unsigned> allocations{0};

static void* counted_alloc(std::size_t size)
{
    if (counting.load(std::memory_order_relaxed) > 0)
        allocations.fetch_add(1, std::memory_order_relaxed);
    // malloc(0) may return null, which would look like a failure here.
    if (void* p = std::malloc(size ? size : 1))
        return p;
    throw std::bad_alloc();
}

void* operator new(std::size_t size) { return counted_alloc(size); }
void* operator new[](std::size_t size) { return counted_alloc(size); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }

AllocCount::AllocCount() : start_(allocations.load())
{
    counting.fetch_add(1);
}

AllocCount::~AllocCount() { finish(); }

unsigned AllocCount::finish()
{
    if (counting_) {
        counting_ = false;
        counting.fetch_sub(1);
    }
    return allocations.load() - start_;
}
