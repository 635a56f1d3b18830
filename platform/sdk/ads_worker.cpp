/*
 * Runs delayed jobs one at a time on a single thread, taking them from a map ordered by due time
 * and then by sequence number. Schedule and the destructor change the shared state under the mutex
 * and wake Run, which sleeps until the earliest job is due. Run signals idle_ whenever it finds
 * the queue empty, and WaitIdle relies on that.
 */
#include "platform/sdk/ads_worker.h"

#include <exception>
#include <iostream>

namespace sdk {

AdsWorker::AdsWorker() : thread_([this] { Run(); }) {}

AdsWorker::~AdsWorker() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    if (thread_.joinable()) thread_.join();
}

void AdsWorker::Schedule(double delayMs, std::function<void()> job) {
    if (!job) return;
    // A negative delay counts as zero, and fractions are kept to the microsecond: 0.5 ms becomes
    // 500.
    auto due = Clock::now() + std::chrono::microseconds(static_cast<int64_t>(std::max(0.0, delayMs) * 1000));
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (stopping_) return;
        jobs_.emplace(std::make_pair(due, ++seq_), std::move(job));
    }
    wake_.notify_all();
}

void AdsWorker::WaitIdle() {
    std::unique_lock<std::mutex> lock(mutex_);
    idle_.wait(lock, [this] { return (jobs_.empty() && !running_) || stopping_; });
}

void AdsWorker::Run() {
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
        if (jobs_.empty()) {
            idle_.notify_all();
            if (stopping_) return;
            wake_.wait(lock);
            continue;
        }
        auto first = jobs_.begin();
        if (first->first.first > Clock::now()) {
            // Jobs that are not due yet are dropped at shutdown: their engine is going away.
            if (stopping_) {
                jobs_.clear();
                continue;
            }
            wake_.wait_until(lock, first->first.first);
            continue;
        }
        std::function<void()> job = std::move(first->second);
        jobs_.erase(first);
        running_ = true;
        lock.unlock();
        try {
            job();
        } catch (const std::exception& e) {
            // No engine is current here, so this goes to stderr like an SDK's own log.
            std::cerr << "[error] ads: a callback failed: " << e.what() << '\n';
        } catch (...) {
            std::cerr << "[error] ads: a callback failed\n";
        }
        // Destroys the captures while the mutex is free and running_ is still true, so a
        // destructor that calls Schedule cannot deadlock and WaitIdle does not count the job as
        // finished too early.
        job = nullptr;
        lock.lock();
        running_ = false;
    }
}

}  // namespace sdk
