// Global operator new/delete that count allocations for engine::AllocCounter.
#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <new>

namespace engine {
extern std::atomic<uint64_t> g_allocCount;
extern std::atomic<bool> g_allocHooksInstalled;
extern thread_local uint64_t g_threadAllocCount;
}  // namespace engine

namespace {
// Its constructor runs during static initialization, so linking this object in is enough to raise
// the flag. Allocations by earlier initializers still count, because counting never looks at the
// flag.
struct MarkInstalled {
    MarkInstalled() { engine::g_allocHooksInstalled.store(true); }
} g_mark;

void* CountedAlloc(std::size_t n) {
    engine::g_allocCount.fetch_add(1, std::memory_order_relaxed);
    ++engine::g_threadAllocCount;
    // malloc(0) may return null, which the check below would take for exhausted memory.
    if (n == 0) n = 1;
    void* p = std::malloc(n);
    if (!p) throw std::bad_alloc();
    return p;
}
void* CountedAlignedAlloc(std::size_t n, std::align_val_t al) {
    engine::g_allocCount.fetch_add(1, std::memory_order_relaxed);
    ++engine::g_threadAllocCount;
    std::size_t a = static_cast<std::size_t>(al);
    if (n == 0) n = a;
    // aligned_alloc wants a multiple of the alignment, so the size is rounded up: 100 bytes at
    // alignment 64 give 163 / 64 * 64 = 128.
    n = (n + a - 1) / a * a;
    void* p = std::aligned_alloc(a, n);
    if (!p) throw std::bad_alloc();
    return p;
}
}  // namespace

void* operator new(std::size_t n) {
    return CountedAlloc(n);
}
void* operator new[](std::size_t n) {
    return CountedAlloc(n);
}
void* operator new(std::size_t n, const std::nothrow_t&) noexcept {
    // The helper reports failure by throwing; callers of this form expect null, and an exception
    // leaving a noexcept function would end the program.
    try {
        return CountedAlloc(n);
    } catch (...) {
        return nullptr;
    }
}
void* operator new[](std::size_t n, const std::nothrow_t&) noexcept {
    try {
        return CountedAlloc(n);
    } catch (...) {
        return nullptr;
    }
}
void* operator new(std::size_t n, std::align_val_t a) {
    return CountedAlignedAlloc(n, a);
}
void* operator new[](std::size_t n, std::align_val_t a) {
    return CountedAlignedAlloc(n, a);
}
// free takes memory from both malloc and aligned_alloc, so all the delete forms end alike. None
// lowers a tally: they count allocations made, not blocks still live.
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete[](void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept {
    std::free(p);
}
void operator delete(void* p, std::align_val_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::align_val_t) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t, std::align_val_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept {
    std::free(p);
}
