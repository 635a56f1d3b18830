/*
 * Applies lobby change events to the client's lobby record, either replacing it with a snapshot or
 * merging the changes; versions decide whether an event still counts.
 */
#include "platform/online/lobby_types.h"

#include <algorithm>

namespace online {

namespace {
void ApplyPatch(DataMap& data, const DataPatch& patch) {
    for (const auto& [key, value] : patch) {
        if (value) data[key] = *value;
        else data.erase(key);
    }
}
}  // namespace

bool LobbyChanges::ApplyToLobby(Lobby& lobby) const {
    if (snapshot) {
        if (snapshot->version <= lobby.version) return false;
        lobby = *snapshot;
        return true;
    }
    if (version <= lobby.version) return false;
    // Joins come before player data, so a patch for someone who joined in this same event finds
    // its player. A player already listed is not added twice.
    for (const LobbyPlayer& p : playersJoined) {
        bool present = std::any_of(lobby.players.begin(), lobby.players.end(), [&](auto& q) { return q.id == p.id; });
        if (!present) lobby.players.push_back(p);
    }
    for (const std::string& id : playersLeft)
        lobby.players.erase(std::remove_if(lobby.players.begin(), lobby.players.end(), [&](auto& q) { return q.id == id; }),
                            lobby.players.end());
    if (hostId) lobby.hostId = *hostId;
    ApplyPatch(lobby.data, data);
    // Patches for ids no longer in the lobby match nobody and are ignored.
    for (const auto& [pid, patch] : playerData)
        for (LobbyPlayer& p : lobby.players)
            if (p.id == pid) ApplyPatch(p.data, patch);
    // Recounted from the list, not adjusted: 4 places with 3 players leave 1.
    lobby.availableSlots = lobby.maxPlayers - int(lobby.players.size());
    lobby.version = version;
    if (!at.empty()) lobby.lastUpdated = at;
    return true;
}

}  // namespace online
