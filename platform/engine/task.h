// Async tasks for service calls: C++20 coroutines that start at once, wait in real
// milliseconds and always resume on their engine's main thread.
//
//   engine::Task<int> Fetch() { co_await engine::Delay(500); co_return 7; }
//   engine::Task<> Flow() { int v = co_await Fetch(); ... }
//
// A discarded task keeps running (fire and forget). Exceptions thrown inside a task are
// kept and rethrown to whoever awaits it; a fire-and-forget task logs them as errors.
// A task that outlives its scene must check its objects (Ref) after every await.
//
// Lifetime: a suspended task belongs to the engine it started on. When that engine goes,
// every suspended task frame is destroyed (its locals' destructors run, nothing resumes).
// A task whose awaited result can never come (a TaskCompletionSource dropped unset, or a
// task it awaits destroyed) is destroyed too, and so on up the chain of its awaiters.
#pragma once
#include <coroutine>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <utility>

namespace engine {

class Engine;
class EngineMailbox;

namespace detail {
struct TaskStateBase {
    std::mutex mutex;
    bool done = false;
    bool awaited = false;
    bool abandoned = false;  // the frame was destroyed before it finished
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

// The current engine's main-thread queue, or null when no engine is current.
std::shared_ptr<EngineMailbox> CurrentMailbox();
// Resumes / destroys `h` on the mailbox's engine thread; dropped once that engine is gone
// (its shutdown destroyed the frame). A null mailbox does it here and now.
void PostResume(const std::shared_ptr<EngineMailbox>& mailbox, std::coroutine_handle<> h);
void PostDestroy(const std::shared_ptr<EngineMailbox>& mailbox, std::coroutine_handle<> h);
// Task frames are registered with the current engine so its shutdown can destroy them.
Engine* RegisterTaskFrame(void* frame);
void UnregisterTaskFrame(Engine* engine, void* frame);

// Routines are resumed by their engine's routine loop only; they cannot await tasks.
template <class P>
constexpr bool kIsRoutinePromise = requires { typename P::routine_tag; };

template <class T>
struct TaskPromiseBase {
    std::shared_ptr<TaskState<T>> state = std::make_shared<TaskState<T>>();
    Engine* engine = nullptr;  // the engine this frame is registered with
    void* frame = nullptr;

    TaskPromiseBase() = default;
    TaskPromiseBase(const TaskPromiseBase&) = delete;
    // A frame destroyed before it finished never answers: its awaiter is destroyed with it.
    ~TaskPromiseBase() {
        std::coroutine_handle<> orphan;
        {
            std::lock_guard<std::mutex> lock(state->mutex);
            if (!state->done) {
                state->abandoned = true;
                orphan = state->continuation;
                state->continuation = {};
            }
        }
        UnregisterTaskFrame(engine, frame);
        if (orphan) orphan.destroy();
    }
    void Register(void* f) {
        frame = f;
        engine = RegisterTaskFrame(f);
    }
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
        Task get_return_object() {
            this->Register(std::coroutine_handle<promise_type>::from_promise(*this).address());
            return Task(this->state);
        }
        template <class U>
        void return_value(U&& v) { this->state->value.emplace(std::forward<U>(v)); }
    };

    Task() = default;
    explicit Task(std::shared_ptr<detail::TaskState<T>> s) : state_(std::move(s)) {}
    Task(const Task& o) : state_(o.state_) {}
    Task& operator=(const Task& o) {
        if (this != &o) { Release(); state_ = o.state_; }
        return *this;
    }
    // Awaited inside a frame that is destroyed while it waits: the task no longer resumes it.
    ~Task() { Release(); }
    bool done() const { return state_ && state_->done; }
    bool valid() const { return static_cast<bool>(state_); }
    // The result of a finished task (rethrows its exception).
    T result() const {
        if (state_->error) std::rethrow_exception(state_->error);
        if (!state_->value) throw std::runtime_error("the task never finished");
        return *state_->value;
    }

    bool await_ready() const {
        std::lock_guard<std::mutex> lock(state_->mutex);
        state_->awaited = true;
        return state_->done;
    }
    template <class P>
    bool await_suspend(std::coroutine_handle<P> h) {
        static_assert(!detail::kIsRoutinePromise<P>, "a routine cannot await a task");
        {
            std::lock_guard<std::mutex> lock(state_->mutex);
            if (state_->done) return false;
            if (!state_->abandoned) {
                state_->continuation = h;
                awaiting_ = h;
                return true;
            }
        }
        // The awaited task was destroyed unfinished: this one can never go on either.
        auto mailbox = detail::CurrentMailbox();
        if (!mailbox) return false;  // no engine to drop the frame: result() reports it
        detail::PostDestroy(mailbox, h);
        return true;
    }
    T await_resume() {
        awaiting_ = {};
        return result();
    }

private:
    void Release() {
        if (!awaiting_) return;
        std::lock_guard<std::mutex> lock(state_->mutex);
        if (state_->continuation == awaiting_) state_->continuation = {};
        awaiting_ = {};
    }
    std::shared_ptr<detail::TaskState<T>> state_;
    std::coroutine_handle<> awaiting_;  // the frame this object's co_await suspended
};

template <>
struct Task<void>::promise_type : detail::TaskPromiseBase<void> {
    Task get_return_object() {
        this->Register(std::coroutine_handle<promise_type>::from_promise(*this).address());
        return Task(this->state);
    }
    void return_void() {}
};
template <>
inline void Task<void>::result() const {
    if (state_->error) std::rethrow_exception(state_->error);
    if (!state_->done) throw std::runtime_error("the task never finished");
}

// Waits `ms` real milliseconds (unaffected by the time scale), then resumes on the main thread.
struct Delay {
    explicit Delay(double ms) : ms(ms) {}
    double ms;
    bool await_ready() const noexcept { return false; }
    template <class P>
    void await_suspend(std::coroutine_handle<P> h) const {
        static_assert(!detail::kIsRoutinePromise<P>, "a routine waits with WaitForSecondsRealtime");
        Schedule(h);
    }
    void await_resume() const noexcept {}
    void Schedule(std::coroutine_handle<> h) const;
};

// Resumes on the next frame of the main thread.
struct Yield {
    bool await_ready() const noexcept { return false; }
    template <class P>
    void await_suspend(std::coroutine_handle<P> h) const {
        static_assert(!detail::kIsRoutinePromise<P>, "a routine waits with NextFrame");
        Schedule(h);
    }
    void await_resume() const noexcept {}
    void Schedule(std::coroutine_handle<> h) const;
};

// A result that another thread (or a callback) provides later; awaiting it resumes on the
// engine that was current when the await began. Set it once; later sets are ignored.
// Copies share one result. When the last copy goes unset, the result can never come: a task
// awaiting it is destroyed (an abandoned call costs nothing once its producer is gone).
template <class T>
class TaskCompletionSource {
    struct Shared {
        std::mutex mutex;
        std::optional<T> value;
        std::exception_ptr error;
        bool abandoned = false;
        std::coroutine_handle<> waiter;
        std::shared_ptr<EngineMailbox> mailbox;
    };
    // Held by the producer's copies only; the awaiter keeps just the result.
    struct Producer {
        std::shared_ptr<Shared> s = std::make_shared<Shared>();
        Producer() = default;
        Producer(const Producer&) = delete;
        ~Producer();
    };

public:
    TaskCompletionSource() : p_(std::make_shared<Producer>()) {}
    bool SetResult(T v) { return Finish([&](Shared& s) { s.value.emplace(std::move(v)); }); }
    bool SetException(std::exception_ptr e) { return Finish([&](Shared& s) { s.error = e; }); }
    bool isSet() const { std::lock_guard<std::mutex> l(p_->s->mutex); return p_->s->value || p_->s->error; }

    struct Awaiter {
        std::shared_ptr<Shared> s;
        std::coroutine_handle<> suspended;  // the frame waiting through this awaiter
        Awaiter(std::shared_ptr<Shared> shared) : s(std::move(shared)) {}
        Awaiter(const Awaiter& o) : s(o.s) {}
        Awaiter& operator=(const Awaiter& o) {
            if (this != &o) { Release(); s = o.s; }
            return *this;
        }
        // A waiting frame destroyed (its engine went) is no longer resumed by a late result.
        ~Awaiter() { Release(); }
        void Release() {
            if (!suspended) return;
            std::lock_guard<std::mutex> l(s->mutex);
            if (s->waiter == suspended) s->waiter = {};
            suspended = {};
        }
        bool await_ready() const {
            std::lock_guard<std::mutex> l(s->mutex);
            return s->value || s->error;
        }
        template <class P>
        bool await_suspend(std::coroutine_handle<P> h) {
            static_assert(!detail::kIsRoutinePromise<P>, "a routine cannot await a completion source");
            return Suspend(h);
        }
        bool Suspend(std::coroutine_handle<> h);
        T await_resume() {
            std::lock_guard<std::mutex> l(s->mutex);
            suspended = {};
            if (s->error) std::rethrow_exception(s->error);
            if (!s->value) throw std::runtime_error("the awaited result can never come");
            return std::move(*s->value);
        }
    };
    Awaiter operator co_await() const { return Awaiter{p_->s}; }

private:
    template <class F>
    bool Finish(F&& fill);
    std::shared_ptr<Producer> p_;
};

template <class T>
bool TaskCompletionSource<T>::Awaiter::Suspend(std::coroutine_handle<> h) {
    auto mailbox = detail::CurrentMailbox();
    {
        std::lock_guard<std::mutex> l(s->mutex);
        if (s->value || s->error) return false;
        if (!s->abandoned) {
            s->waiter = h;
            s->mailbox = std::move(mailbox);
            suspended = h;
            return true;
        }
    }
    if (!mailbox) return false;  // no engine to drop the frame: await_resume reports it
    detail::PostDestroy(mailbox, h);
    return true;
}

template <class T>
TaskCompletionSource<T>::Producer::~Producer() {
    std::coroutine_handle<> w;
    std::shared_ptr<EngineMailbox> mailbox;
    {
        std::lock_guard<std::mutex> l(s->mutex);
        if (s->value || s->error) return;
        s->abandoned = true;
        w = s->waiter;
        mailbox = std::move(s->mailbox);
        s->waiter = {};
    }
    if (w) detail::PostDestroy(mailbox, w);
}

template <class T>
template <class F>
bool TaskCompletionSource<T>::Finish(F&& fill) {
    Shared& s = *p_->s;
    std::coroutine_handle<> w;
    std::shared_ptr<EngineMailbox> mailbox;
    {
        std::lock_guard<std::mutex> l(s.mutex);
        if (s.value || s.error) return false;
        fill(s);
        w = s.waiter;
        mailbox = std::move(s.mailbox);
        s.waiter = {};
    }
    if (w) detail::PostResume(mailbox, w);
    return true;
}

}  // namespace engine
