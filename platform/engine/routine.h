// Routines: C++20 coroutines owned by a component, resumed once per frame by the engine.
//
//   engine::Routine Blink() { co_await engine::WaitForSeconds(0.5f); ... }
//   StartCoroutine(Blink());
//
// A routine dies with its component, and when its object is deactivated.
#pragma once
#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>

namespace engine {

using RoutineId = uint64_t;

enum class WaitKind { None, NextFrame, ScaledSeconds, RealSeconds, EndOfFrame, Until, Child };

struct RoutineWait {
    WaitKind kind = WaitKind::None;
    double until = 0;                  // ScaledSeconds / RealSeconds deadline
    std::function<bool()> predicate;   // Until: resume when it answers true
    RoutineId child = 0;               // Child: resume when that routine has ended
};

class Routine {
public:
    struct promise_type {
        using routine_tag = void;
        RoutineWait wait;
        std::exception_ptr error;
        Routine get_return_object() { return Routine(std::coroutine_handle<promise_type>::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { error = std::current_exception(); }
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle h) : h_(h) {}
    Routine(Routine&& o) noexcept : h_(o.h_) { o.h_ = {}; }
    Routine& operator=(Routine&& o) noexcept {
        if (this != &o) { if (h_) h_.destroy(); h_ = o.h_; o.h_ = {}; }
        return *this;
    }
    ~Routine() { if (h_) h_.destroy(); }
    Handle release() { Handle h = h_; h_ = {}; return h; }
    bool valid() const { return static_cast<bool>(h_); }

    // Awaiting a routine inside another runs it as a child and resumes the parent when it ends.
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<promise_type> parent);
    void await_resume() const noexcept {}

private:
    Handle h_;
};

namespace detail {
struct WaitAwaiter {
    RoutineWait wait;
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<Routine::promise_type> h) { h.promise().wait = std::move(wait); }
    void await_resume() const noexcept {}
};
}  // namespace detail

// Resumes on the next frame, after Update.
detail::WaitAwaiter NextFrame();
// Resumes once `seconds` of scaled time have passed (stops at time scale 0).
detail::WaitAwaiter WaitForSeconds(float seconds);
// Resumes once `seconds` of real time have passed (goes on at time scale 0).
detail::WaitAwaiter WaitForSecondsRealtime(float seconds);
// Resumes at the end of this frame, after rendering.
detail::WaitAwaiter WaitForEndOfFrame();
// Resumes on the first frame where pred() answers true.
detail::WaitAwaiter WaitUntil(std::function<bool()> pred);
detail::WaitAwaiter WaitWhile(std::function<bool()> pred);

}  // namespace engine
