// libFuzzer target: one request body through every body reader, and what they accept through the
// lobby store. Nothing may throw, and whatever is stored must serialise as valid JSON.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

#include "server/lobby_json.h"
#include "server/memory_lobby_store.h"
#include "server/request_parse.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static auto clock = std::make_shared<server::ManualClock>();
    static auto settings = std::make_shared<server::SettingsHub>();
    static server::MemoryLobbyStore store(clock, settings, std::make_shared<server::Logger>(server::LogLevel::Off), 4);
    // Deleted lobbies leave tombstones: let them age out so the store stays small across runs.
    settings->Update([](server::Settings& st) { st.tombstoneMs = 1000; });
    clock->Advance(300);
    std::string body(reinterpret_cast<const char*>(data), size);
    server::Settings s = settings->Get();
    try {
        server::ParseSignInBody(body);
        server::ParseAllocationBody(body);
        server::ParseRelayJoinBody(body);
        auto create = server::ParseCreateLobbyBody(body, s);
        auto join = server::ParseJoinBody(body, s);
        auto patch = server::ParseDataUpdateBody(body, s, s.maxLobbyKeys);
        auto created = store.Create("host", create.ok() ? create.value() : server::CreateLobbyRequest{"L", 2, true, {}, {}});
        if (!created.ok()) {
            clock->Advance(s.lobbyHeartbeatTimeoutMs + 1);  // out of memberships: let them all expire
            store.Sweep();
            return 0;
        }
        const std::string id = created.value().id;
        if (join.ok()) store.JoinByCode("guest", join.value().code, join.value().playerData);
        store.JoinByCode("guest", created.value().code, join.ok() ? join.value().playerData : server::DataPatch{});
        if (patch.ok()) {
            store.UpdateLobbyData("host", id, patch.value());
            store.UpdatePlayerData("guest", id, "guest", patch.value());
        }
        auto l = store.Get("guest", id);
        if (l.ok()) {
            (void)server::LobbyToJson(l.value(), "guest").dump();  // throws on invalid UTF-8
            if (l.value().data.size() > s.maxLobbyKeys) std::abort();
            for (const auto& p : l.value().players)
                if (p.data.size() > s.maxPlayerKeys) std::abort();
        }
        store.Delete("host", id);
    } catch (...) {
        std::abort();
    }
    return 0;
}
