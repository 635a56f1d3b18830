// libFuzzer target: the client's readers of the server's answers: the JSON of lobbies, change
// events, relay allocations and game services, and the daily time's text. None may throw, and
// what a reader accepts must be a record the client can use as it is.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "frontend/DailyWheelManager.h"
#include "platform/online/wire_json.h"

using nlohmann::json;

namespace {

void ReadEverything(const json& j) {
    if (auto lobby = online::ReadLobby(j)) {
        if (lobby->id.empty()) std::abort();
        // The record round-trips through a patch the client would send back.
        online::DataPatch patch;
        for (const auto& [k, v] : lobby->data) patch[k] = v;
        (void)online::WritePatch(patch).dump(-1, ' ', false, json::error_handler_t::replace);
        online::LobbyChanges snapshot;
        snapshot.version = lobby->version + 1;
        snapshot.snapshot = std::make_shared<const online::Lobby>(*lobby);
        online::Lobby held = *lobby;
        snapshot.ApplyToLobby(held);
    }
    if (auto changes = online::ReadChanges(j)) {
        online::Lobby held;
        held.id = "L";
        held.version = changes->version ? changes->version - 1 : 0;
        held.maxPlayers = 4;
        changes->ApplyToLobby(held);
    }
    if (auto a = online::ReadAllocation(j)) {
        if (a->allocationId.empty() || a->serverData.host.empty()) std::abort();
        (void)online::ServerDataFor(*a, "udp");
    }
    (void)online::ReadScoreSubmission(j);
    (void)online::ReadLeaderboardPage(j, "board", "p1");
    (void)online::ReadSavedGameMetadata(j);
    (void)online::ReadSavedGames(j);
    (void)online::ReadSavedGameData(j);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    if (auto date = DailyWheelManager::ParseDate(text)) {
        if (date->Today().size() != 10 || date->Iso().size() != 20) std::abort();
    }
    if (DailyWheelManager::LogSafe(text).size() > DailyWheelManager::kMaxReplyBytes) std::abort();
    json j = json::parse(data, data + size, nullptr, false);
    if (j.is_discarded()) return 0;
    try {
        ReadEverything(j);
        // Readers are also handed the parts of a larger answer: an events answer's events and resync.
        if (j.is_object()) {
            for (const char* key : {"resync", "player", "serverData"})
                if (auto it = j.find(key); it != j.end()) ReadEverything(*it);
            for (const char* key : {"events", "entries", "savedGames", "players", "lobbies"})
                if (auto it = j.find(key); it != j.end() && it->is_array())
                    for (const json& e : *it) ReadEverything(e);
        }
    } catch (...) {
        std::abort();  // a reader threw: the caller's loop would unwind
    }
    return 0;
}
