#pragma once
// Counts heap allocations made through operator new. The counting hooks live in a separate object
// library (engine_alloc_counter) that only measuring programs (the game, the benchmarks) link; in other
// programs Installed() is false and the count stays 0.
#include <cstdint>

namespace engine {

class AllocCounter {
public:
    static bool Installed();
    static uint64_t Count();  // allocations since start, all threads
    // Allocations since start on the calling thread only (the frame's own, without the sound
    // synthesis or the profile writer running beside it).
    static uint64_t ThreadCount();
    // Counts an allocation that did not go through operator new: the physics library takes fresh
    // memory from the C heap for its own objects (see engine/physics/BulletHeap.cpp).
    static void CountOutsideNew();
};

}  // namespace engine
