#pragma once
// Heap allocations made on the calling thread while a ThreadAllocations is alive, counted through the
// address sanitizer's allocation hook (the test build): every malloc, operator new and the physics
// library's own blocks alike, and nothing of the threads beside (a store's writer, the sound). In a
// build without the sanitizer Available() is false: skip the test then.
#include <cstddef>

#if defined(__SANITIZE_ADDRESS__)
extern "C" int __sanitizer_install_malloc_and_free_hooks(void (*malloc_hook)(const volatile void*, size_t),
                                                         void (*free_hook)(const volatile void*));
#endif

namespace testsupport {

class ThreadAllocations {
public:
    static bool Available() {
#if defined(__SANITIZE_ADDRESS__)
        static const bool installed = __sanitizer_install_malloc_and_free_hooks(OnMalloc, OnFree) != 0;
        return installed;
#else
        return false;
#endif
    }
    ThreadAllocations() {
        Counted() = 0;
        Counting() = Available();
    }
    ~ThreadAllocations() {
        Counting() = false;
    }
    ThreadAllocations(const ThreadAllocations&) = delete;
    ThreadAllocations& operator=(const ThreadAllocations&) = delete;
    long Count() const {
        return Counted();
    }

private:
    static bool& Counting() {
        static thread_local bool on = false;
        return on;
    }
    static long& Counted() {
        static thread_local long n = 0;
        return n;
    }
    static void OnMalloc(const volatile void*, size_t) {
        if (Counting()) ++Counted();
    }
    static void OnFree(const volatile void*) {}
};

}  // namespace testsupport
