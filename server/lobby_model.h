// The lobby records the server keeps, and the change events it hands to members.
#pragma once
#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace server {

// Who may read a data value: everyone who can see the lobby, its members, or only its owner
// (the host for lobby data, the player itself for player data).
enum class Visibility { Public, Member, Private };

struct DataValue {
    std::string value;
    Visibility visibility = Visibility::Member;
    bool operator==(const DataValue&) const = default;
};
using DataMap = std::map<std::string, DataValue>;
// A partial update: a value sets a key, nullopt removes it; keys not named stay as they are.
using DataPatch = std::map<std::string, std::optional<DataValue>>;

struct Player {
    std::string id;
    int64_t joinedMs = 0;
    DataMap data;
};

struct Lobby {
    std::string id;
    std::string code;         // the room code players exchange
    std::string name;
    bool isPrivate = true;
    int maxPlayers = 2;
    std::string hostId;
    std::vector<Player> players;  // in join order; the host is one of them
    DataMap data;
    uint64_t version = 1;     // 1 at creation, +1 for every change members can see
    int64_t createdMs = 0;
    int64_t lastUpdatedMs = 0;
    int64_t lastHeartbeatMs = 0;
    uint64_t heartbeats = 0;

    const Player* FindPlayer(const std::string& playerId) const;
    bool IsMember(const std::string& playerId) const { return FindPlayer(playerId) != nullptr; }
};

// One change of a lobby, as members receive it. Applying events in version order to a record of
// an earlier version gives the record of the event's version; an event whose version is not
// above the record's is skipped, so applying twice changes nothing.
struct LobbyEvent {
    uint64_t version = 0;
    int64_t atMs = 0;
    std::optional<std::string> hostId;       // the new host
    std::vector<Player> playersJoined;
    std::vector<std::string> playersLeft;
    DataPatch data;                          // lobby data changes
    std::map<std::string, DataPatch> playerData;  // player id -> that player's data changes
    bool deleted = false;
    std::string deletedReason;               // "deleted", "expired" or "empty"
    std::set<std::string> recipients;        // members when the event happened (incl. leavers)
};

// Applies a patch to a data map.
void ApplyPatch(DataMap& data, const DataPatch& patch);
// The key count of `data` after `patch`.
size_t KeyCountAfter(const DataMap& data, const DataPatch& patch);

}  // namespace server
