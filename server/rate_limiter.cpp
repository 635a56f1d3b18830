#include "server/rate_limiter.h"

#include <algorithm>

namespace server {

bool TokenBucket::Take(int64_t nowMs, double burst, double perSecond) {
    if (burst <= 0) return true;  // a zero burst means unlimited
    if (tokens < 0) {
        tokens = burst;
        lastMs = nowMs;
    }
    if (nowMs > lastMs) {
        tokens = std::min(burst, tokens + double(nowMs - lastMs) * perSecond / 1000.0);
        lastMs = nowMs;
    }
    tokens = std::min(tokens, burst);  // the burst may have been lowered
    if (tokens < 1) return false;
    tokens -= 1;
    return true;
}

bool RateLimiter::Allow(const std::string& key, int64_t nowMs, double burst, double perSecond) {
    std::lock_guard<std::mutex> lock(mutex_);
    return buckets_[key].Take(nowMs, burst, perSecond);
}

void RateLimiter::Forget(int64_t nowMs, int64_t idleMs) {
    std::lock_guard<std::mutex> lock(mutex_);
    for (auto it = buckets_.begin(); it != buckets_.end();)
        it = nowMs - it->second.lastMs > idleMs ? buckets_.erase(it) : std::next(it);
}

}  // namespace server
