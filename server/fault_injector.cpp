/*
 * Keeps a table of armed failures by operation name, which a request handler such as sign-in
 * consults through Take before doing its work. Arm sets or removes an entry, Take hands out its
 * failure and counts it down, and Snapshot renders what is left as JSON, all under one mutex.
 */
#include "server/fault_injector.h"

#include <array>
#include <string_view>

namespace server {

namespace {
constexpr std::array<std::string_view, 22> kOperations = {
    "signIn",          "createLobby",      "joinLobbyByCode", "getLobby",    "listJoinedLobbies",
    "listPublicLobbies", "updateLobbyData", "updatePlayerData", "removePlayer", "deleteLobby",
    "heartbeat",       "lobbyEvents",      "createAllocation", "getJoinCode", "joinAllocation",
    "submitScore",     "loadScores",       "listSavedGames",  "openSavedGame", "readSavedGame",
    "commitSavedGame", "deleteSavedGame",
};
}  // namespace

bool IsKnownOperation(const std::string& name) {
    for (auto op : kOperations)
        if (op == name) return true;
    return false;
}

void FaultInjector::Arm(const std::string& operation, int count, Failure failure) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (count <= 0) {
        armed_.erase(operation);
        return;
    }
    // Replaces the entry instead of adding to it: arming 3 and then 2 leaves 2.
    armed_[operation] = Armed{count, std::move(failure)};
}

std::optional<Failure> FaultInjector::Take(const std::string& operation) {
    std::lock_guard<std::mutex> lock(mutex_);
    auto it = armed_.find(operation);
    if (it == armed_.end()) return std::nullopt;
    // Copied first, since erasing the entry destroys its failure. With a count of 2, the second
    // Take erases the entry and the third finds nothing.
    Failure f = it->second.failure;
    if (--it->second.remaining <= 0) armed_.erase(it);
    return f;
}

nlohmann::json FaultInjector::Snapshot() {
    std::lock_guard<std::mutex> lock(mutex_);
    nlohmann::json out = nlohmann::json::object();
    for (const auto& [op, a] : armed_)
        out[op] = {{"remaining", a.remaining}, {"reason", a.failure.reason}, {"message", a.failure.message}};
    return out;
}

}  // namespace server
