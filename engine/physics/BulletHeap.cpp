#include "engine/physics/BulletHeap.h"

#include <LinearMath/btAlignedAllocator.h>

#include <array>
#include <cstdlib>
#include <mutex>

#include "engine/app/AllocCounter.h"

namespace engine::detail {

namespace {

// Block sizes of the lists; larger requests go straight to the C heap.
constexpr std::array<size_t, 9> kSizes = {32, 64, 128, 256, 512, 1024, 2048, 4096, 8192};
constexpr uint32_t kLarge = kSizes.size();

// Ahead of every block: its list, padded so the block stays 16-byte aligned.
struct alignas(16) Header {
    uint32_t list;
    union {
        Header* next;  // while free
        size_t size;   // large blocks: their size
    };
};
static_assert(sizeof(Header) == 16);

struct Heap {
    std::mutex lock;
    std::array<Header*, kSizes.size()> free{};
    BulletHeapStats stats;
};

Heap& TheHeap() {
    static Heap* heap = new Heap;  // never destroyed: Bullet objects of static lifetime may outlive it
    return *heap;
}

void* Fresh(Heap& h, size_t bytes) {
    ++h.stats.fresh;
    h.stats.held += bytes;
    AllocCounter::CountOutsideNew();
    return std::malloc(sizeof(Header) + bytes);
}

void* Allocate(size_t size) {
    Heap& h = TheHeap();
    std::lock_guard<std::mutex> guard(h.lock);
    ++h.stats.requests;
    uint32_t list = 0;
    while (list < kSizes.size() && kSizes[list] < size) ++list;
    Header* block = nullptr;
    if (list == kLarge) {
        block = static_cast<Header*>(Fresh(h, size));
        if (!block) return nullptr;
        block->size = size;
    } else if (h.free[list]) {
        block = h.free[list];
        h.free[list] = block->next;
    } else {
        block = static_cast<Header*>(Fresh(h, kSizes[list]));
        if (!block) return nullptr;
    }
    block->list = list;
    return block + 1;
}

void Release(void* p) {
    if (!p) return;
    Header* block = static_cast<Header*>(p) - 1;
    Heap& h = TheHeap();
    std::lock_guard<std::mutex> guard(h.lock);
    if (block->list == kLarge) {
        h.stats.held -= block->size;
        std::free(block);
        return;
    }
    block->next = h.free[block->list];
    h.free[block->list] = block;
}

// Installed during static initialisation, before main() makes any Bullet object.
const bool g_installed = [] {
    TheHeap();
    btAlignedAllocSetCustom(&Allocate, &Release);
    return true;
}();

}  // namespace

bool BulletHeapInstalled() {
    return g_installed;
}

BulletHeapStats BulletHeapNow() {
    Heap& h = TheHeap();
    std::lock_guard<std::mutex> guard(h.lock);
    return h.stats;
}

}  // namespace engine::detail
