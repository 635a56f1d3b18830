// Tunables of the server: timeouts, limits and rate limits. The admin hooks may change them while
// the server runs, so every reader takes a copy through SettingsHub::Get().
#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <mutex>

namespace server {

struct Settings {
    // --- timeouts (milliseconds) ---
    int64_t lobbyHeartbeatTimeoutMs = 300000;   // a lobby without heartbeat this long is deleted
    int64_t tokenLifetimeMs = 7LL * 24 * 3600 * 1000;  // bearer tokens live a week
    int64_t bindingSilenceMs = 12000;           // a relay binding silent this long expires
    int64_t unboundAllocationMs = 60000;        // an allocation nobody bound is reclaimed
    int64_t tombstoneMs = 600000;               // deleted lobbies / ended allocations remembered
    int64_t longPollMaxMs = 25000;              // longest wait of an events request
    // --- connections (the HTTP front door, real time) ---
    int64_t requestReadTimeoutMs = 5000;  // a request's head and body must be in this long after its first byte
    int64_t idleConnectionTimeoutMs = 15000;  // a connection with no request under way is closed
    int64_t answerWriteTimeoutMs = 10000; // a client that takes no bytes of its answer this long is dropped
    int maxConnectionsPerAddress = 32;    // open connections one remote address may hold
    size_t maxConnections = 512;          // open connections in all
    size_t maxRequestHeadBytes = 16 * 1024;   // request line and headers
    size_t maxRequestBodyBytes = 128 * 1024;  // a request body
    // --- lobby limits ---
    size_t maxNameBytes = 64;        // lobby name
    size_t maxKeyBytes = 64;         // a data key
    size_t maxValueBytes = 2048;     // a data value (UTF-8 bytes)
    size_t maxLobbyKeys = 32;        // keys in a lobby's data
    size_t maxPlayerKeys = 16;       // keys in one player's data
    int maxPlayersLimit = 16;        // largest maxPlayers a lobby may ask for
    size_t maxMemberships = 8;       // lobbies one player may be in at once
    size_t maxHostedLobbies = 3;     // live lobbies one player may host at once
    size_t eventsKept = 64;          // change events a lobby keeps for late pollers
    size_t maxPublicList = 50;       // lobbies one public listing answers
    size_t maxTombstones = 100000;   // deleted lobbies remembered at once; the oldest go first
    // --- game services limits ---
    size_t maxSavedGameBytes = 64 * 1024;  // the text of one saved game
    size_t maxSavedGames = 16;             // saved games one player may keep
    size_t maxScoresPage = 50;             // leaderboard rows one request may ask for
    // --- rate limits: token buckets (burst, then refill per second; 0 per second = no refill) ---
    double requestBurst = 120, requestsPerSecond = 40;  // every authenticated call, per player
    double joinBurst = 6, joinsPerSecond = 0.5;         // join by code, per player
    double signInBurst = 60, signInsPerSecond = 10;     // sign-ins, per remote address
    double lobbyCreateBurst = 20, lobbyCreatesPerSecond = 0.5;  // lobby creations, per remote address
    double relayBurst = 4000, relayPerSecond = 2000;    // datagrams, per relay binding
};

class SettingsHub {
public:
    explicit SettingsHub(Settings s = {}) : s_(s) {}
    Settings Get() const { std::lock_guard<std::mutex> l(m_); return s_; }
    void Update(const std::function<void(Settings&)>& change) { std::lock_guard<std::mutex> l(m_); change(s_); }

private:
    mutable std::mutex m_;
    Settings s_;
};

}  // namespace server
