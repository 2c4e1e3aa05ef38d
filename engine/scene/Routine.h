#pragma once
// Routines: C++20 coroutines stepped by the engine between frames.
//
//   engine::Routine Blink(float seconds) {
//       co_await engine::WaitForSeconds(seconds);
//       co_await engine::NextFrame();
//       co_await OtherRoutine();      // runs the nested routine to its end first
//   }
//   StartCoroutine(Blink(0.5f), "Blink");
//
// A routine runs at once until its first wait. Waits: NextFrame (resumed after the next frame's
// Update), EndOfFrame, WaitForSeconds (game time, scaled), WaitForSecondsRealtime, WaitUntil,
// WaitWhile, WaitForFixedUpdate (after the next physics step), and any AsyncOperation.
#include <coroutine>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <utility>

namespace engine {

using RoutineHandle = uint64_t;
struct RoutineEntry;
class AsyncOperation;

enum class RoutineWait {
    Running,      // executing right now
    NextFrame,    // resume after Update of a later frame
    EndOfFrame,   // resume at the end of this frame
    Seconds,      // game time reached `until`
    Realtime,     // real time reached `until`
    Until,        // predicate true
    While,        // predicate false
    FixedUpdate,  // after the next physics step
    Done,
};

class Routine {
public:
    struct promise_type {
        RoutineEntry* entry = nullptr;
        std::coroutine_handle<> continuation;  // the routine awaiting this one, if nested

        Routine get_return_object() {
            return Routine(std::coroutine_handle<promise_type>::from_promise(*this));
        }
        std::suspend_always initial_suspend() noexcept { return {}; }
        struct FinalAwaiter {
            bool await_ready() noexcept { return false; }
            std::coroutine_handle<> await_suspend(std::coroutine_handle<promise_type> h) noexcept;
            void await_resume() noexcept {}
        };
        FinalAwaiter final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception();
        // Frames come from free lists by size: a routine started again and again (a countdown, a
        // delayed call) reuses the frame of the last one that ended.
        static void* operator new(std::size_t size);
        static void operator delete(void* frame, std::size_t size) noexcept;
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle h) : h_(h) {}
    Routine(Routine&& o) noexcept : h_(std::exchange(o.h_, {})) {}
    Routine& operator=(Routine&& o) noexcept {
        if (this != &o) {
            Reset();
            h_ = std::exchange(o.h_, {});
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine() { Reset(); }

    bool Valid() const { return static_cast<bool>(h_); }
    Handle Release() { return std::exchange(h_, {}); }

    // Awaiting a routine from another one runs it nested: the outer one resumes when it ends.
    bool await_ready() const noexcept { return !h_ || h_.done(); }
    template <typename P>
    std::coroutine_handle<> await_suspend(std::coroutine_handle<P> outer) noexcept {
        return Nest(outer.promise().entry, outer);
    }
    void await_resume() const noexcept {}

private:
    std::coroutine_handle<> Nest(RoutineEntry* entry, std::coroutine_handle<> outer) noexcept;
    void Reset() {
        if (h_) h_.destroy();
        h_ = {};
    }
    Handle h_;
};

namespace detail {
// Records the wait on the routine's entry.
void SetWait(std::coroutine_handle<Routine::promise_type> h, RoutineWait w, double until = 0,
             std::function<bool()> pred = {});
void SetWaitAsync(std::coroutine_handle<Routine::promise_type> h, AsyncOperation* op);
double GameTimeNow();
double RealTimeNow();
}  // namespace detail

struct NextFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<Routine::promise_type> h) {
        detail::SetWait(h, RoutineWait::NextFrame);
    }
    void await_resume() const noexcept {}
};
struct EndOfFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<Routine::promise_type> h) {
        detail::SetWait(h, RoutineWait::EndOfFrame);
    }
    void await_resume() const noexcept {}
};
struct WaitForFixedUpdate {
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<Routine::promise_type> h) {
        detail::SetWait(h, RoutineWait::FixedUpdate);
    }
    void await_resume() const noexcept {}
};
struct WaitForSeconds {
    explicit WaitForSeconds(float s) : seconds(s) {}
    float seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<Routine::promise_type> h) {
        detail::SetWait(h, RoutineWait::Seconds, detail::GameTimeNow() + seconds);
    }
    void await_resume() const noexcept {}
};
struct WaitForSecondsRealtime {
    explicit WaitForSecondsRealtime(float s) : seconds(s) {}
    float seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<Routine::promise_type> h) {
        detail::SetWait(h, RoutineWait::Realtime, detail::RealTimeNow() + seconds);
    }
    void await_resume() const noexcept {}
};
struct WaitUntil {
    explicit WaitUntil(std::function<bool()> p) : pred(std::move(p)) {}
    std::function<bool()> pred;
    bool await_ready() const { return pred(); }
    void await_suspend(std::coroutine_handle<Routine::promise_type> h) {
        detail::SetWait(h, RoutineWait::Until, 0, pred);
    }
    void await_resume() const noexcept {}
};
struct WaitWhile {
    explicit WaitWhile(std::function<bool()> p) : pred(std::move(p)) {}
    std::function<bool()> pred;
    bool await_ready() const { return !pred(); }
    void await_suspend(std::coroutine_handle<Routine::promise_type> h) {
        detail::SetWait(h, RoutineWait::While, 0, pred);
    }
    void await_resume() const noexcept {}
};

}  // namespace engine
