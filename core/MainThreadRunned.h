// Hands work from any thread (advert SDK callbacks) to the engine's main thread: actions are
// queued under a re-entrant lock and run in posting order during the Update of every live copy.
//
// The queue and its lock belong to one engine and are shared by every copy in it. The main
// thread holds the lock for the whole drain, so a post from another thread waits until the
// drain ends; an action on the main thread may post again and its action runs in the same drain.
// An action must therefore never wait for a thread that is posting, or both stop.
#pragma once
#include <cstddef>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>

#include "platform/engine/engine.h"

class MainThreadRunned : public engine::Component {
  public:
    using Action = std::function<void()>;

    // One engine's queue. A handle taken on the main thread may be carried to any thread:
    // posting through it never touches the engine.
    struct Queue {
        std::recursive_mutex queueLock;
        std::deque<Action> executeOnMainThread;

        // Appends `action` under the lock; an empty action is ignored. Any thread.
        void Post(Action action);
        // Actions waiting to run. Any thread.
        std::size_t size();
    };

    // The first copy of this engine; it survives scene loads.
    static engine::Instance<MainThreadRunned> instance;

    // The current engine's queue, made on first use. Main thread.
    static std::shared_ptr<Queue> SharedQueue();

    // Queues `action` for the current engine's main thread; an empty action is ignored.
    // Main thread, or a thread that made the engine current (engine::Engine::Scope) after the
    // queue exists; a thread without a current engine logs an error and the action is dropped.
    static void RunOnMainThread(Action action);
    // As above, but the action is skipped when `target` is gone by the time it would run
    // (its liveness is checked on the main thread); a null target skips it as well.
    static void RunOnMainThread(const engine::Object* target, Action action);

    // Runs queued actions until the queue is empty, holding the lock throughout. An action that
    // throws ends this drain (logged); the rest stay queued for the next one. Main thread.
    static void Drain(Queue& queue);

    void Awake() override;
    void Update() override;

  private:
    static engine::PerEngine<std::shared_ptr<Queue>> queue_;
};
