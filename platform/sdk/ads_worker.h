// The advertising SDK's own thread: every callback of the stand-in runs here, in the order it
// was scheduled (earlier due times first, then scheduling order), never on the game's thread.
#pragma once
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <thread>
#include <utility>

namespace sdk {

class AdsWorker {
  public:
    AdsWorker();
    // Runs the jobs already due, drops the rest and joins the thread.
    ~AdsWorker();
    AdsWorker(const AdsWorker&) = delete;
    AdsWorker& operator=(const AdsWorker&) = delete;

    // Queues `job` to run on the worker after `delayMs` real milliseconds. Any thread; ignored
    // once the worker is stopping.
    void Schedule(double delayMs, std::function<void()> job);
    // Blocks until no job is queued or running (jobs queued meanwhile included). Never call it
    // from a job, or from code that a job waits for.
    void WaitIdle();
    // True on the worker thread.
    bool OnWorkerThread() const { return std::this_thread::get_id() == thread_.get_id(); }

  private:
    using Clock = std::chrono::steady_clock;
    void Run();

    std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable idle_;
    std::multimap<std::pair<Clock::time_point, uint64_t>, std::function<void()>> jobs_;
    uint64_t seq_ = 0;
    bool running_ = false;
    bool stopping_ = false;
    std::thread thread_;
};

}  // namespace sdk
