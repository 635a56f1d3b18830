// Anonymous sign-in and bearer tokens. A token is "sv1.<id>.<secret>": the id finds the session,
// the secret is compared in constant time, so a lookup leaks nothing about valid secrets.
#pragma once
#include <array>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>

#include "server/clock.h"
#include "server/failure.h"
#include "server/settings.h"

namespace server {

struct SignIn {
    std::string playerId;
    std::string token;
    int64_t expiresInMs = 0;
};

class SessionStore {
public:
    virtual ~SessionStore() = default;
    // Signs a device in: the same device secret always gives the same player id.
    virtual Result<SignIn> SignInAnonymously(const std::string& deviceSecret) = 0;
    // The player id of a live token; 10401 for a missing, malformed, unknown or expired token.
    virtual Result<std::string> Authenticate(const std::string& token) = 0;
    // Forgets expired sessions.
    virtual void Sweep() = 0;
};

class MemorySessionStore : public SessionStore {
public:
    MemorySessionStore(std::shared_ptr<const Clock> clock, std::shared_ptr<SettingsHub> settings);
    Result<SignIn> SignInAnonymously(const std::string& deviceSecret) override;
    Result<std::string> Authenticate(const std::string& token) override;
    void Sweep() override;

private:
    struct Session {
        std::string secret;  // base64url of 32 random bytes
        std::string playerId;
        int64_t expiresMs = 0;
    };
    static constexpr size_t kSessionsPerPlayer = 8;  // older sign-ins of one player are dropped

    std::shared_ptr<const Clock> clock_;
    std::shared_ptr<SettingsHub> settings_;
    std::mutex mutex_;
    std::unordered_map<std::string, Session> sessions_;                 // token id -> session
    std::unordered_map<std::string, std::deque<std::string>> byPlayer_;  // player -> token ids, oldest first
};

}  // namespace server
