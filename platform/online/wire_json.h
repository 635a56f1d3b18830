// The back end's JSON answers read into client records (see server/api.h for the shapes).
// Readers answer nullopt for an answer that does not have the expected shape.
#pragma once
#include <nlohmann/json.hpp>
#include <optional>

#include "platform/online/lobby_types.h"
#include "platform/online/relay_types.h"

namespace online {

std::optional<Lobby> ReadLobby(const nlohmann::json& j);
std::optional<LobbyChanges> ReadChanges(const nlohmann::json& event);
std::optional<Allocation> ReadAllocation(const nlohmann::json& j);
// {key: {"value","visibility"} | null} for a patch.
nlohmann::json WritePatch(const DataPatch& patch);

}  // namespace online
