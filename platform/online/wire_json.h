// The back end's JSON answers read into client records (see server/api.h for the shapes).
// Readers answer nullopt for an answer that does not have the expected shape (a field of the
// wrong type included) and never throw.
#pragma once
#include <nlohmann/json.hpp>
#include <optional>

#include "platform/online/game_services.h"
#include "platform/online/lobby_types.h"
#include "platform/online/relay_types.h"

namespace online {

std::optional<Lobby> ReadLobby(const nlohmann::json& j);
std::optional<LobbyChanges> ReadChanges(const nlohmann::json& event);
std::optional<Allocation> ReadAllocation(const nlohmann::json& j);
// The game services' answers; `self` (the signed-in player id) marks the player's own rows.
std::optional<ScoreSubmission> ReadScoreSubmission(const nlohmann::json& j);
std::optional<LeaderboardPage> ReadLeaderboardPage(const nlohmann::json& j, const std::string& board,
                                                   const std::string& self);
std::optional<SavedGameMetadata> ReadSavedGameMetadata(const nlohmann::json& j);
std::optional<std::vector<SavedGameMetadata>> ReadSavedGames(const nlohmann::json& j);
std::optional<std::string> ReadSavedGameData(const nlohmann::json& j);
// {key: {"value","visibility"} | null} for a patch.
nlohmann::json WritePatch(const DataPatch& patch);

}  // namespace online
