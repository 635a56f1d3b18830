// The lobby records the client holds, and the change events that update them.
#pragma once
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace online {

// Who may read a value: everyone who sees the lobby, its members, or only its owner (the host
// for lobby data, the player itself for player data).
enum class Visibility { Public, Member, Private };

struct DataObject {
    std::string value;
    Visibility visibility = Visibility::Member;
    bool operator==(const DataObject&) const = default;
};
using DataMap = std::map<std::string, DataObject>;
// A partial update: a value sets a key, nullopt removes it; unnamed keys stay.
using DataPatch = std::map<std::string, std::optional<DataObject>>;

struct LobbyPlayer {
    std::string id;
    std::string joined;  // UTC, ISO 8601
    DataMap data;        // what this client may see of it
    bool operator==(const LobbyPlayer&) const = default;
};

struct Lobby {
    std::string id;
    std::string lobbyCode;  // the room code players exchange
    std::string name;
    bool isPrivate = true;
    int maxPlayers = 0;
    int availableSlots = 0;
    std::string hostId;
    uint64_t version = 0;
    std::string created;      // UTC, ISO 8601
    std::string lastUpdated;  // UTC, ISO 8601
    DataMap data;
    std::vector<LobbyPlayer> players;  // in join order
    bool operator==(const Lobby&) const = default;
};

// One change event (or a full record to start again from, `snapshot`).
struct LobbyChanges {
    uint64_t version = 0;
    std::string at;
    std::optional<std::string> hostId;
    std::vector<LobbyPlayer> playersJoined;
    std::vector<std::string> playersLeft;
    DataPatch data;
    std::map<std::string, DataPatch> playerData;
    bool deleted = false;
    std::string deletedReason;          // "deleted", "expired", "empty"
    std::shared_ptr<const Lobby> snapshot;

    // Whether the lobby data changed (a full snapshot counts as changed).
    bool LobbyDataChanged() const { return snapshot || !data.empty(); }
    // Brings `lobby` to this event's version. An event not newer than the record is skipped, so
    // applying an event twice changes nothing; answers whether the record changed.
    bool ApplyToLobby(Lobby& lobby) const;
};

}  // namespace online
