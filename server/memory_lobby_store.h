// The one-process lobby store: every lobby in memory under one mutex, so joins are atomic
// against the player limit and every change has one version order. Its cost follows the live
// lobbies, not the history: a deleted lobby leaves a small, capped record, and sweeps visit only
// what is due, in bounded batches.
#pragma once
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <set>
#include <unordered_map>

#include "server/clock.h"
#include "server/lobby_store.h"
#include "server/log.h"
#include "server/settings.h"

namespace server {

class MemoryLobbyStore : public LobbyStore {
public:
    // `maxWaiters`: events requests that may wait at once (each holds an HTTP worker thread);
    // beyond it a request answers at once with a retry hint.
    MemoryLobbyStore(std::shared_ptr<const Clock> clock, std::shared_ptr<SettingsHub> settings,
                     std::shared_ptr<Logger> log, size_t maxWaiters);

    Result<Lobby> Create(const std::string& caller, const CreateLobbyRequest& request) override;
    Result<Lobby> JoinByCode(const std::string& caller, const std::string& code,
                             const DataPatch& playerData) override;
    Result<Lobby> Get(const std::string& caller, const std::string& lobbyId) override;
    std::vector<std::string> ListJoined(const std::string& caller) override;
    std::vector<Lobby> ListPublic() override;
    Result<Lobby> UpdateLobbyData(const std::string& caller, const std::string& lobbyId,
                                  const DataPatch& patch) override;
    Result<Lobby> UpdatePlayerData(const std::string& caller, const std::string& lobbyId,
                                   const std::string& playerId, const DataPatch& patch) override;
    Status RemovePlayer(const std::string& caller, const std::string& lobbyId,
                        const std::string& playerId) override;
    Status Delete(const std::string& caller, const std::string& lobbyId) override;
    Status Heartbeat(const std::string& caller, const std::string& lobbyId) override;
    Result<EventBatch> WaitEvents(const std::string& caller, const std::string& lobbyId, uint64_t since,
                                  int64_t waitMs) override;
    void SetChangeListener(std::function<void(const std::string& lobbyId)> listener) override;
    void Sweep() override;
    void Shutdown() override;
    size_t LiveCount() override;
    nlohmann::json AdminSnapshot() override;
    Status AdminExpire(const std::string& lobbyId) override;

private:
    struct Entry {
        Lobby lobby;
        std::deque<LobbyEvent> events;  // the last `eventsKept` events, ascending
    };
    // What a member who missed the deletion needs to hear of it, and nothing more.
    struct Tombstone {
        uint64_t version = 0;                 // of the deletion event
        int64_t atMs = 0;
        int64_t untilMs = 0;
        const char* reason = "";              // a static string
        std::string hostId;
        std::vector<std::string> recipients;  // sorted
        LobbyEvent FinalEvent() const;
        bool Tells(const std::string& playerId) const;
    };

    Entry* Find(const std::string& lobbyId);
    // The lobby when `caller` is its host; otherwise null with the refusal in `why`.
    Entry* HostEntryLocked(const std::string& caller, const std::string& lobbyId, Status& why);
    // Deletes timed-out lobbies and forgets old tombstones, at most `budget` of each; true when
    // work is left for another pass.
    bool SweepLocked(int64_t now, bool force, size_t budget);
    // How many of `lobbyIds` (live or not) `caller` hosts.
    size_t HostedCountLocked(const std::set<std::string>& lobbyIds, const std::string& caller) const;
    // Gives the event the next version, records it and wakes the waiting events requests.
    void Publish(Entry& e, LobbyEvent ev, const std::set<std::string>& alsoTell, int64_t now);
    void DeleteLocked(const std::string& lobbyId, const char* reason,
                      const std::set<std::string>& alsoTell, int64_t now);
    // The patch without entries that change nothing.
    static DataPatch EffectiveChanges(const DataMap& data, const DataPatch& patch);

    std::shared_ptr<const Clock> clock_;
    std::shared_ptr<SettingsHub> settings_;
    std::shared_ptr<Logger> log_;
    size_t maxWaiters_;

    std::mutex mutex_;
    std::condition_variable changed_;
    std::unordered_map<std::string, Entry> lobbies_;
    std::unordered_map<std::string, std::string> codes_;                  // room code -> lobby id
    std::unordered_map<std::string, std::set<std::string>> memberships_;  // player -> lobby ids
    std::set<std::pair<int64_t, std::string>> byHeartbeat_;             // (last heartbeat, lobby id)
    std::unordered_map<std::string, Tombstone> tombstones_;
    std::deque<std::pair<int64_t, std::string>> tombstoneOrder_;        // (untilMs, lobby id), oldest first
    int64_t lastSweepMs_ = 0;
    bool sweepUnfinished_ = false;  // the last pass ran out of budget
    size_t waiters_ = 0;
    std::function<void(const std::string&)> listener_;
    bool stopping_ = false;
};

}  // namespace server
