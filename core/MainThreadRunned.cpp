/*
 * Queues actions and runs them from Update. The overload with a target wraps its action in a
 * liveness check and passes it to the plain one, which posts to the engine's shared queue.
 */
#include "core/MainThreadRunned.h"

#include <exception>
#include <string>
#include <utility>

engine::Instance<MainThreadRunned> MainThreadRunned::instance;
engine::PerEngine<std::shared_ptr<MainThreadRunned::Queue>> MainThreadRunned::queue_;

void MainThreadRunned::Queue::Post(Action action) {
    if (!action) return;
    std::lock_guard<std::recursive_mutex> lock(queueLock);
    executeOnMainThread.push_back(std::move(action));
}

std::size_t MainThreadRunned::Queue::size() {
    std::lock_guard<std::recursive_mutex> lock(queueLock);
    return executeOnMainThread.size();
}

std::shared_ptr<MainThreadRunned::Queue> MainThreadRunned::SharedQueue() {
    // A reference to the engine's slot, so the queue made below is kept for later callers.
    std::shared_ptr<Queue>& q = queue_.get();
    if (!q) q = std::make_shared<Queue>();
    return q;
}

void MainThreadRunned::RunOnMainThread(Action action) {
    if (!action) return;
    if (!engine::Engine::CurrentOrNull()) {
        engine::LogError(
            "MainThreadRunned.RunOnMainThread: no engine is current on this thread; the action is "
            "dropped");
        return;
    }
    SharedQueue()->Post(std::move(action));
}

void MainThreadRunned::RunOnMainThread(const engine::Object* target, Action action) {
    // The token is read here, so the target must still be alive when this is called.
    if (!action || !target) return;
    // The token outlives its object, so the check is safe after the target is freed.
    RunOnMainThread([token = target->token(), action = std::move(action)] {
        if (token->alive) action();
    });
}

void MainThreadRunned::Drain(Queue& queue) {
    // An action that posts locks this mutex again on the same thread; a non-recursive one would
    // deadlock there.
    std::unique_lock<std::recursive_mutex> lock(queue.queueLock);
    // The length is tested before every removal, so posts made during the drain run in it.
    while (!queue.executeOnMainThread.empty()) {
        Action action = std::move(queue.executeOnMainThread.front());
        // Removed before it runs, so a failed action is not retried: with A, B, C queued and B
        // throwing, the next drain starts at C.
        queue.executeOnMainThread.pop_front();
        try {
            action();
        } catch (const std::exception& e) {
            engine::LogError(std::string("MainThreadRunned: a queued action failed: ") + e.what());
            return;
        } catch (...) {
            engine::LogError("MainThreadRunned: a queued action failed");
            return;
        }
    }
}

void MainThreadRunned::Awake() {
    SharedQueue();
    // A later copy is not kept across scene loads, but its Update drains the same queue.
    if (instance) return;
    instance = this;
    engine::DontDestroyOnLoad(gameObject());
}

void MainThreadRunned::Update() {
    Drain(*SharedQueue());
}
