#include "engine/scene/Routine.h"

#include <exception>

#include "engine/core/Log.h"
#include "engine/scene/RoutineEntry.h"
#include "engine/scene/Scene.h"
#include "engine/scene/internal/SceneHost.h"
#include "engine/time/Time.h"

namespace engine {

std::coroutine_handle<> Routine::promise_type::FinalAwaiter::await_suspend(
    std::coroutine_handle<promise_type> h) noexcept {
    promise_type& p = h.promise();
    if (p.continuation) {
        if (p.entry) p.entry->current = p.continuation;
        return p.continuation;
    }
    if (p.entry) p.entry->wait = RoutineWait::Done;
    return std::noop_coroutine();
}

void Routine::promise_type::unhandled_exception() {
    try {
        std::rethrow_exception(std::current_exception());
    } catch (const std::exception& e) {
        Log::Errorf("Exception in a routine: ", e.what());
    } catch (...) {
        Log::Error("Unknown exception in a routine");
    }
}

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
    e->frame = Time::FrameCount() - ((eng && eng->InFrame()) ? 0 : 1);
    e->fixedStep = Time::FixedStepCount();
}
void SetWaitAsync(std::coroutine_handle<Routine::promise_type> h, AsyncOperation* op) {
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
