// Async tasks for service calls: C++20 coroutines that start at once, wait in real
// milliseconds and always resume on their engine's main thread.
//
//   engine::Task<int> Fetch() { co_await engine::Delay(500); co_return 7; }
//   engine::Task<> Flow() { int v = co_await Fetch(); ... }
//
// A discarded task keeps running (fire and forget). Exceptions thrown inside a task are
// kept and rethrown to whoever awaits it; a fire-and-forget task logs them as errors.
// A task that outlives its scene must check its objects (Ref) after every await.
#pragma once
#include <coroutine>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <utility>

namespace engine {

class Engine;

namespace detail {
struct TaskStateBase {
    std::mutex mutex;
    bool done = false;
    bool awaited = false;
    std::coroutine_handle<> continuation;
    std::exception_ptr error;
};
template <class T>
struct TaskState : TaskStateBase {
    std::optional<T> value;
};
template <>
struct TaskState<void> : TaskStateBase {};

void ReportUnobservedTaskError(std::exception_ptr e);

template <class T>
struct TaskPromiseBase {
    std::shared_ptr<TaskState<T>> state = std::make_shared<TaskState<T>>();
    std::suspend_never initial_suspend() noexcept { return {}; }
    struct FinalAwaiter {
        bool await_ready() const noexcept { return false; }
        template <class P>
        std::coroutine_handle<> await_suspend(std::coroutine_handle<P> h) noexcept {
            auto st = h.promise().state;
            std::coroutine_handle<> next;
            {
                std::lock_guard<std::mutex> lock(st->mutex);
                st->done = true;
                next = st->continuation;
                if (st->error && !st->awaited && !next) ReportUnobservedTaskError(st->error);
            }
            h.destroy();
            return next ? next : std::noop_coroutine();
        }
        void await_resume() const noexcept {}
    };
    FinalAwaiter final_suspend() noexcept { return {}; }
    void unhandled_exception() { state->error = std::current_exception(); }
};
}  // namespace detail

template <class T = void>
class Task {
public:
    struct promise_type : detail::TaskPromiseBase<T> {
        Task get_return_object() { return Task(this->state); }
        template <class U>
        void return_value(U&& v) { this->state->value.emplace(std::forward<U>(v)); }
    };

    Task() = default;
    explicit Task(std::shared_ptr<detail::TaskState<T>> s) : state_(std::move(s)) {}
    bool done() const { return state_ && state_->done; }
    bool valid() const { return static_cast<bool>(state_); }
    // The result of a finished task (rethrows its exception).
    T result() const {
        if (state_->error) std::rethrow_exception(state_->error);
        return *state_->value;
    }

    bool await_ready() const {
        std::lock_guard<std::mutex> lock(state_->mutex);
        state_->awaited = true;
        return state_->done;
    }
    bool await_suspend(std::coroutine_handle<> h) {
        std::lock_guard<std::mutex> lock(state_->mutex);
        if (state_->done) return false;
        state_->continuation = h;
        return true;
    }
    T await_resume() { return result(); }

private:
    std::shared_ptr<detail::TaskState<T>> state_;
};

template <>
struct Task<void>::promise_type : detail::TaskPromiseBase<void> {
    Task get_return_object() { return Task(this->state); }
    void return_void() {}
};
template <>
inline void Task<void>::result() const {
    if (state_->error) std::rethrow_exception(state_->error);
}

// Waits `ms` real milliseconds (unaffected by the time scale), then resumes on the main thread.
struct Delay {
    explicit Delay(double ms) : ms(ms) {}
    double ms;
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> h) const;
    void await_resume() const noexcept {}
};

// Resumes on the next frame of the main thread.
struct Yield {
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> h) const;
    void await_resume() const noexcept {}
};

// A result that another thread (or a callback) provides later; awaiting it resumes on the
// engine that was current when the await began. Set it once; later sets are ignored.
template <class T>
class TaskCompletionSource {
    struct Shared {
        std::mutex mutex;
        std::optional<T> value;
        std::exception_ptr error;
        std::coroutine_handle<> waiter;
        Engine* engine = nullptr;
    };

public:
    TaskCompletionSource() : s_(std::make_shared<Shared>()) {}
    bool SetResult(T v) { return Finish([&](Shared& s) { s.value.emplace(std::move(v)); }); }
    bool SetException(std::exception_ptr e) { return Finish([&](Shared& s) { s.error = e; }); }
    bool isSet() const { std::lock_guard<std::mutex> l(s_->mutex); return s_->value || s_->error; }

    struct Awaiter {
        std::shared_ptr<Shared> s;
        bool await_ready() const {
            std::lock_guard<std::mutex> l(s->mutex);
            return s->value || s->error;
        }
        bool await_suspend(std::coroutine_handle<> h);
        T await_resume() {
            std::lock_guard<std::mutex> l(s->mutex);
            if (s->error) std::rethrow_exception(s->error);
            return std::move(*s->value);
        }
    };
    Awaiter operator co_await() const { return Awaiter{s_}; }

private:
    template <class F>
    bool Finish(F&& fill);
    std::shared_ptr<Shared> s_;
};

// Posts a resumption to an engine's main-thread queue; safe from any thread.
void PostResume(Engine* engine, std::coroutine_handle<> h);
Engine* CurrentEnginePtr();

template <class T>
bool TaskCompletionSource<T>::Awaiter::await_suspend(std::coroutine_handle<> h) {
    std::lock_guard<std::mutex> l(s->mutex);
    if (s->value || s->error) return false;
    s->waiter = h;
    s->engine = CurrentEnginePtr();
    return true;
}

template <class T>
template <class F>
bool TaskCompletionSource<T>::Finish(F&& fill) {
    std::coroutine_handle<> w;
    Engine* e = nullptr;
    {
        std::lock_guard<std::mutex> l(s_->mutex);
        if (s_->value || s_->error) return false;
        fill(*s_);
        w = s_->waiter;
        e = s_->engine;
        s_->waiter = {};
    }
    if (w) PostResume(e, w);
    return true;
}

}  // namespace engine
