/*
 * Issues bearer tokens to anonymous devices and checks them against sessions held in memory. A
 * sign-in writes both the session map and the player's list of ids, and eviction and Sweep remove
 * from both, so the two stay in step under one mutex. Authenticate tests expiry itself, so Sweep
 * only reclaims memory.
 */
#include "server/session_store.h"

#include <algorithm>

#include "platform/online/reasons.h"
#include "server/security.h"
#include "server/text_rules.h"

namespace server {

using namespace online;

MemorySessionStore::MemorySessionStore(std::shared_ptr<const Clock> clock, std::shared_ptr<SettingsHub> settings)
    : clock_(std::move(clock)), settings_(std::move(settings)) {}

Result<SignIn> MemorySessionStore::SignInAnonymously(const std::string& deviceSecret) {
    if (!IsValidDeviceSecret(deviceSecret))
        return Fail(kAuthInvalidRequest, "deviceSecret must be 32..256 characters of A-Z a-z 0-9 _ -");
    SignIn out;
    out.playerId = PlayerIdForDeviceSecret(deviceSecret);
    int64_t now = clock_->NowMs();
    int64_t life = settings_->Get().tokenLifetimeMs;
    // Twelve random bytes encode to the 16 id characters, and 32 to the 43 secret characters, that
    // Authenticate insists on; changing either size means changing kIdLen or kSecretLen too.
    std::string id = RandomToken(12);
    Session s{RandomToken(32), out.playerId, now + life};
    out.token = "sv1." + id + "." + s.secret;
    out.expiresInMs = life;

    std::lock_guard<std::mutex> lock(mutex_);
    sessions_[id] = std::move(s);
    auto& ids = byPlayer_[out.playerId];
    ids.push_back(id);
    // The new id is already at the back, so a ninth sign-in drops the oldest session and that
    // token stops working at once.
    while (ids.size() > kSessionsPerPlayer) {
        sessions_.erase(ids.front());
        ids.pop_front();
    }
    return out;
}

Result<std::string> MemorySessionStore::Authenticate(const std::string& token) {
    // "sv1." + 16 characters of id + "." + 43 characters of secret.
    constexpr size_t kIdLen = 16, kSecretLen = 43;
    if (token.size() != 4 + kIdLen + 1 + kSecretLen || token.compare(0, 4, "sv1.") != 0 ||
        token[4 + kIdLen] != '.')
        return Fail(kAuthUnauthorized, "malformed bearer token");
    std::string id = token.substr(4, kIdLen);
    std::string secret = token.substr(4 + kIdLen + 1);
    std::lock_guard<std::mutex> lock(mutex_);
    auto it = sessions_.find(id);
    if (it == sessions_.end() || !ConstantTimeEqual(it->second.secret, secret))
        return Fail(kAuthUnauthorized, "unknown bearer token");
    if (clock_->NowMs() >= it->second.expiresMs) return Fail(kAuthUnauthorized, "bearer token expired");
    return it->second.playerId;
}

void MemorySessionStore::Sweep() {
    std::lock_guard<std::mutex> lock(mutex_);
    int64_t now = clock_->NowMs();
    for (auto it = sessions_.begin(); it != sessions_.end();) {
        if (it->second.expiresMs > now) { ++it; continue; }
        auto& ids = byPlayer_[it->second.playerId];
        // The list is tidied before the session is erased, because the iterator supplies both the
        // token id and the player id.
        ids.erase(std::remove(ids.begin(), ids.end(), it->first), ids.end());
        if (ids.empty()) byPlayer_.erase(it->second.playerId);
        it = sessions_.erase(it);
    }
}

}  // namespace server
