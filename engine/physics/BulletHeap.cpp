#include "engine/physics/BulletHeap.h"

#include <LinearMath/btAlignedAllocator.h>

#include <array>
#include <cstdlib>
#include <mutex>

#include "engine/app/AllocCounter.h"

namespace engine::detail {

namespace {

// Block sizes of the lists; larger requests go straight to the C heap.
constexpr std::array<size_t, 11> kSizes = {32, 64, 128, 256, 512, 1024, 2048, 4096, 8192, 16384, 32768};
constexpr uint32_t kLarge = kSizes.size();
// Free blocks a new world starts with in each list (about 560 kB): the solver's and the island
// manager's arrays and the contact manifolds of a crowded moment reach a new high the first time
// many cars meet, often minutes into a race.
size_t ReserveOf(size_t blockSize) {
    if (blockSize <= 1024) return 64;
    return blockSize <= 8192 ? 16 : 4;
}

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

void BulletHeapReserve() {
    Heap& h = TheHeap();
    std::lock_guard<std::mutex> guard(h.lock);
    for (uint32_t list = 0; list < kSizes.size(); ++list) {
        const size_t want = ReserveOf(kSizes[list]);
        size_t have = 0;
        for (Header* b = h.free[list]; b; b = b->next) ++have;
        for (; have < want; ++have) {
            auto* block = static_cast<Header*>(Fresh(h, kSizes[list]));
            if (!block) return;
            block->list = list;
            block->next = h.free[list];
            h.free[list] = block;
        }
    }
}

bool BulletHeapInstalled() {
    return g_installed;
}

BulletHeapStats BulletHeapNow() {
    Heap& h = TheHeap();
    std::lock_guard<std::mutex> guard(h.lock);
    return h.stats;
}

}  // namespace engine::detail
