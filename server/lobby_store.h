// The lobby service's state behind one interface. snowvault-server runs MemoryLobbyStore (one
// process, one mutex); a store on a shared database can replace it without touching the HTTP
// layer. Every call names the caller, whose id comes from its bearer token; every call either
// succeeds completely or changes nothing.
#pragma once
#include <functional>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "server/failure.h"
#include "server/lobby_model.h"

namespace server {

struct CreateLobbyRequest {
    std::string name;
    int maxPlayers = 2;
    bool isPrivate = true;
    DataPatch data;        // initial lobby data
    DataPatch playerData;  // the creator's initial player data
};

// What an events request answers: the events after `since` that the caller may see, or (when
// the caller's version is too old for the kept events) the whole record to start again from.
struct EventBatch {
    uint64_t version = 0;              // the lobby's version when answered
    std::string hostId;                // the host when answered (filters host-private data)
    std::vector<LobbyEvent> events;    // ascending versions
    std::optional<Lobby> resync;       // set instead of events when the caller must start over
    int64_t retryAfterMs = 0;          // > 0: the server is busy; poll again after this long
};

class LobbyStore {
public:
    virtual ~LobbyStore() = default;
    // Makes a lobby with the caller as host and only member.
    virtual Result<Lobby> Create(const std::string& caller, const CreateLobbyRequest& request) = 0;
    // Adds the caller to the live lobby with that room code (already normalised), atomically
    // against the player limit.
    virtual Result<Lobby> JoinByCode(const std::string& caller, const std::string& code,
                                     const DataPatch& playerData) = 0;
    // The lobby by id (members: always; others: public lobbies only).
    virtual Result<Lobby> Get(const std::string& caller, const std::string& lobbyId) = 0;
    // Ids of the lobbies the caller is a member of.
    virtual std::vector<std::string> ListJoined(const std::string& caller) = 0;
    // Public lobbies with a free slot, newest first.
    virtual std::vector<Lobby> ListPublic() = 0;
    // Host only: merges a patch into the lobby data.
    virtual Result<Lobby> UpdateLobbyData(const std::string& caller, const std::string& lobbyId,
                                          const DataPatch& patch) = 0;
    // The caller's own entry only: merges a patch into that player's data.
    virtual Result<Lobby> UpdatePlayerData(const std::string& caller, const std::string& lobbyId,
                                           const std::string& playerId, const DataPatch& patch) = 0;
    // The caller itself, or the host removing another member. A leaving host hands the host role
    // to the earliest remaining member; the last member leaving deletes the lobby.
    virtual Status RemovePlayer(const std::string& caller, const std::string& lobbyId,
                                const std::string& playerId) = 0;
    // Host only.
    virtual Status Delete(const std::string& caller, const std::string& lobbyId) = 0;
    // Host only: keeps the lobby alive for another heartbeat timeout.
    virtual Status Heartbeat(const std::string& caller, const std::string& lobbyId) = 0;
    // Members (and players removed by an event they have not seen yet): the events after
    // `since`, waiting up to `waitMs` real milliseconds for one to happen.
    virtual Result<EventBatch> WaitEvents(const std::string& caller, const std::string& lobbyId,
                                          uint64_t since, int64_t waitMs) = 0;

    // Called with a lobby's id after every change to it (its deletion included), on the thread
    // that made the change, with the store locked: it must be quick and must not call the store.
    virtual void SetChangeListener(std::function<void(const std::string& lobbyId)> listener) = 0;
    // Deletes lobbies whose heartbeat timed out and forgets old tombstones.
    virtual void Sweep() = 0;
    // Releases every waiting events request; later waits answer at once.
    virtual void Shutdown() = 0;
    // Live lobbies.
    virtual size_t LiveCount() = 0;

    // Admin: every lobby, unfiltered, with heartbeat counts.
    virtual nlohmann::json AdminSnapshot() = 0;
    // Admin: deletes a lobby now as if its heartbeat had timed out.
    virtual Status AdminExpire(const std::string& lobbyId) = 0;
};

}  // namespace server
