#pragma once
// Where Bullet's own objects live. Bullet takes memory for broadphase proxies, tree nodes, shapes and
// bodies from the C heap each time a body enters the world and gives it back when it leaves, so a
// pooled object switched off and on cost a few heap calls every time. These calls go to free lists by
// size instead: a block handed back is reused by the next request of its size, and the heap is asked
// (and AllocCounter counts it) only when a list is empty. Installed before main() runs, ahead of any
// Bullet object.
#include <cstddef>
#include <cstdint>

namespace engine::detail {

struct BulletHeapStats {
    uint64_t requests = 0;  // Bullet's allocations
    uint64_t fresh = 0;     // ... of which came from the C heap
    size_t held = 0;        // bytes in blocks made so far (in use or free)
};

// Whether Bullet's allocations go to the free lists (always, once the program runs).
bool BulletHeapInstalled();
BulletHeapStats BulletHeapNow();
// Tops every list up to its reserve of free blocks (a world calls it when it is made), so that the
// first crowded moment of a race takes its memory from the lists rather than the C heap.
void BulletHeapReserve();

}  // namespace engine::detail
