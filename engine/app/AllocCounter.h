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
};

}  // namespace engine
