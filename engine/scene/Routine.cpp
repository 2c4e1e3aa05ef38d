/*
 * Supplies the out-of-line parts of coroutine routines: pooled frame memory, nesting, and
 * recording what a routine waits for. A RoutineEntry is shared by a whole chain of nested
 * routines, and its current handle names the innermost one to resume. Nest moves that handle
 * inward, FinalAwaiter moves it back out, and SetWait stores the condition under which it may
 * continue.
 */
#include "engine/scene/Routine.h"

#include <array>
#include <exception>
#include <mutex>
#include <new>

#include "engine/core/Log.h"
#include "engine/scene/RoutineEntry.h"
#include "engine/scene/Scene.h"
#include "engine/scene/internal/SceneHost.h"
#include "engine/time/Time.h"

namespace engine {

namespace {
// Frame sizes are rounded up to multiples of 64 bytes; larger frames than the lists hold go to the heap.
constexpr std::size_t kFrameStep = 64;
constexpr std::size_t kFrameLists = 64;  // frames up to 4 KiB
// The link lives inside the freed frame itself, so the lists need no storage of their own.
struct FreeFrame {
    FreeFrame* next;
};
struct FrameLists {
    std::mutex lock;
    std::array<FreeFrame*, kFrameLists> free{};
};
FrameLists& Frames() {
    static FrameLists* lists = new FrameLists;  // kept to the end: frames may be freed during exit
    return *lists;
}
// Maps a size to its list index: 1 to 64 bytes give 0, 65 gives 1, 4096 gives 63. 4097 gives 64,
// which is past the last list and goes to the heap.
std::size_t FrameList(std::size_t size) {
    return (size + kFrameStep - 1) / kFrameStep - 1;
}
}  // namespace

void* Routine::promise_type::operator new(std::size_t size) {
    const std::size_t list = FrameList(size);
    if (list >= kFrameLists) return ::operator new(size);
    FrameLists& f = Frames();
    {
        std::lock_guard<std::mutex> guard(f.lock);
        if (FreeFrame* frame = f.free[list]) {
            f.free[list] = frame->next;
            return frame;
        }
    }
    // Allocates the full rounded size, not the requested one, because the frame may later be
    // reused for any size that maps to the same list.
    return ::operator new((list + 1) * kFrameStep);
}

void Routine::promise_type::operator delete(void* frame, std::size_t size) noexcept {
    if (!frame) return;
    const std::size_t list = FrameList(size);
    if (list >= kFrameLists) {
        ::operator delete(frame);
        return;
    }
    FrameLists& f = Frames();
    std::lock_guard<std::mutex> guard(f.lock);
    auto* free = static_cast<FreeFrame*>(frame);
    free->next = f.free[list];
    f.free[list] = free;
}

std::coroutine_handle<> Routine::promise_type::FinalAwaiter::await_suspend(
    std::coroutine_handle<promise_type> h) noexcept {
    promise_type& p = h.promise();
    // A nested routine hands control straight to the one awaiting it. The entry must point at the
    // outer handle first, since that routine may set its next wait as soon as it runs.
    if (p.continuation) {
        if (p.entry) p.entry->current = p.continuation;
        return p.continuation;
    }
    // The outermost routine has ended: mark the entry and return control to whoever resumed it.
    if (p.entry) p.entry->wait = RoutineWait::Done;
    return std::noop_coroutine();
}

// The exception is logged and goes no further. The routine then reaches its final suspend, so an
// awaiting outer routine continues as if it had ended normally.
void Routine::promise_type::unhandled_exception() {
    try {
        std::rethrow_exception(std::current_exception());
    } catch (const std::exception& e) {
        Log::Errorf("Exception in a routine: ", e.what());
    } catch (...) {
        Log::Error("Unknown exception in a routine");
    }
}

// Sharing the outer routine's entry makes waits inside the nested one apply to the whole chain.
// Returning h_ starts the nested routine immediately.
std::coroutine_handle<> Routine::Nest(RoutineEntry* entry, std::coroutine_handle<> outer) noexcept {
    h_.promise().entry = entry;
    h_.promise().continuation = outer;
    if (entry) entry->current = h_;
    return h_;
}

namespace detail {
void SetWait(std::coroutine_handle<Routine::promise_type> h, RoutineWait w, double until,
             std::function<bool()> pred) {
    RoutineEntry* e = h.promise().entry;
    if (!e) return;
    e->current = h;
    e->wait = w;
    e->until = until;
    e->pred = std::move(pred);
    e->op = nullptr;
    // Between frames (a routine started from outside the loop) the next frame counts as a later one.
    detail::SceneHost* eng = detail::SceneHost::Current();
    // Outside a frame with FrameCount() at 10, this stores 9, so frame 10 already counts as later;
    // inside a frame it stores 10.
    e->frame = Time::FrameCount() - ((eng && eng->InFrame()) ? 0 : 1);
    e->fixedStep = Time::FixedStepCount();
}
void SetWaitAsync(std::coroutine_handle<Routine::promise_type> h, AsyncOperation* op) {
    // SetWait clears op, so the operation has to be stored after this call.
    SetWait(h, RoutineWait::Until);
    if (RoutineEntry* e = h.promise().entry) e->op = op;
}
double GameTimeNow() {
    return Time::ElapsedTime();
}
double RealTimeNow() {
    return Time::RealtimeSinceStartup();
}
}  // namespace detail

}  // namespace engine
