// JSON of lobby records and change events, filtered for the player who reads them.
//
// Lobby:  {"id","lobbyCode","name","isPrivate","maxPlayers","availableSlots","hostId","version",
//          "created","lastUpdated", "data": {key: {"value","visibility"}},
//          "players": [{"id","joined","data": {...}}]}
// Event:  {"version","at", "hostId"?, "playersJoined"?: [player], "playersLeft"?: [id],
//          "data"?: {key: {"value","visibility"} | null}, "playerData"?: {id: {key: ... | null}},
//          "deleted"?: true, "deletedReason"?: "deleted"|"expired"|"empty"}
// Times are UTC in ISO 8601 with milliseconds; visibility is "public", "member" or "private".
#pragma once
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "server/lobby_model.h"

namespace server {

const char* VisibilityName(Visibility v);
std::optional<Visibility> ParseVisibility(const std::string& name);
// "2024-05-01T12:00:00.123Z" for a Unix time in milliseconds.
std::string IsoTime(int64_t unixMs);

// Whether `viewer` may read a value of `visibility` owned by `ownerId` (host or player).
bool CanSee(Visibility visibility, bool viewerIsMember, bool viewerIsOwner);

// The lobby as `viewerId` may see it (members see member data; owners their private data).
nlohmann::json LobbyToJson(const Lobby& lobby, const std::string& viewerId);
// One change event as the member `viewerId` may see it; `hostId` is the host after the event.
nlohmann::json EventToJson(const LobbyEvent& event, const std::string& hostId, const std::string& viewerId);

}  // namespace server
