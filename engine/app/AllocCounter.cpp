/*
 * Holds a process-wide and a per-thread allocation tally plus the flag that says whether the hooks
 * feed them; the relaxed loads give a number without ordering any other memory.
 */
#include "engine/app/AllocCounter.h"

#include <atomic>

namespace engine {
// Set by the hooks when they are linked in.
std::atomic<uint64_t> g_allocCount{0};
std::atomic<bool> g_allocHooksInstalled{false};
thread_local uint64_t g_threadAllocCount = 0;

bool AllocCounter::Installed() {
    return g_allocHooksInstalled.load(std::memory_order_relaxed);
}
uint64_t AllocCounter::Count() {
    return g_allocCount.load(std::memory_order_relaxed);
}
uint64_t AllocCounter::ThreadCount() {
    return g_threadAllocCount;
}
void AllocCounter::CountOutsideNew() {
    // Without the hooks both tallies must stay 0.
    if (!Installed()) return;
    g_allocCount.fetch_add(1, std::memory_order_relaxed);
    ++g_threadAllocCount;
}

}  // namespace engine
