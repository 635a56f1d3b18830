// Token buckets keyed by a text (player id, address, binding): a burst, then a steady refill.
#pragma once
#include <cstdint>
#include <mutex>
#include <string>
#include <unordered_map>

namespace server {

// One bucket; not thread-safe on its own.
struct TokenBucket {
    double tokens = -1;  // -1 = not started (starts full)
    int64_t lastMs = 0;
    // Takes one token when there is one; `burst` tokens at most, `perSecond` refill.
    bool Take(int64_t nowMs, double burst, double perSecond);
};

class RateLimiter {
public:
    // True when `key` may make one more call now.
    bool Allow(const std::string& key, int64_t nowMs, double burst, double perSecond);
    // Forgets buckets untouched for `idleMs` (they would be full again anyway).
    void Forget(int64_t nowMs, int64_t idleMs);

private:
    std::mutex mutex_;
    std::unordered_map<std::string, TokenBucket> buckets_;
};

}  // namespace server
