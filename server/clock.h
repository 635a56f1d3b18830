// Time as the server sees it: milliseconds on a monotonic clock that reads as Unix time.
// Tests hand the server a ManualClock and move it forward to expire lobbies and bindings.
#pragma once
#include <atomic>
#include <chrono>
#include <cstdint>

namespace server {

class Clock {
public:
    virtual ~Clock() = default;
    // Milliseconds since the Unix epoch; never goes backwards.
    virtual int64_t NowMs() const = 0;
};

// Unix time taken once at construction, advanced by the steady clock (immune to clock jumps).
class SystemClock : public Clock {
public:
    SystemClock()
        : epochMs_(std::chrono::duration_cast<std::chrono::milliseconds>(
                       std::chrono::system_clock::now().time_since_epoch()).count()),
          start_(std::chrono::steady_clock::now()) {}
    int64_t NowMs() const override {
        return epochMs_ + std::chrono::duration_cast<std::chrono::milliseconds>(
                              std::chrono::steady_clock::now() - start_).count();
    }

private:
    int64_t epochMs_;
    std::chrono::steady_clock::time_point start_;
};

// A clock that moves only when told to; safe to read and move from any thread.
class ManualClock : public Clock {
public:
    explicit ManualClock(int64_t startMs = 1700000000000) : now_(startMs) {}
    int64_t NowMs() const override { return now_.load(); }
    // Moves the clock forward by `ms` milliseconds (negative values are ignored).
    void Advance(int64_t ms) { if (ms > 0) now_ += ms; }

private:
    std::atomic<int64_t> now_;
};

}  // namespace server
