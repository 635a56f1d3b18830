// The game's client of snowvault-server: anonymous sign-in, the lobby service and the relay
// service, as engine tasks. One per engine (a service):
//
//   auto& online = engine::Engine::Current().Service<online::OnlineServices>();
//   auto lobby = co_await online.CreateLobby("NameLobby42", 2, {.isPrivate = true});
//   if (!lobby) engine::LogError(online::Describe(lobby.error()));
//
// Requests run on worker threads; every task resumes on the engine's main thread. Calls never
// throw: failures come back as ServiceError with the service's reason (platform/online/reasons.h),
// and a server that does not answer is the service's "unreachable" reason (10503, 16503, 15503).
// The bearer token is taken care of here: the first call signs in with the profile's device
// secret, and a refused or expiring token is renewed by signing in again, unseen by the caller.
#pragma once
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "platform/engine/task.h"
#include "platform/online/lobby_types.h"
#include "platform/online/relay_types.h"
#include "platform/online/result.h"

namespace engine {
class Engine;
}

namespace online {

class HttpWorker;

inline constexpr const char* kDefaultServerUrl = "http://127.0.0.1:7777";

struct CreateLobbyOptions {
    bool isPrivate = false;
    DataPatch data{};        // initial lobby data
    DataPatch playerData{};  // the creator's initial player data
};

struct JoinLobbyOptions {
    DataPatch playerData{};
};

// What a change-event subscription calls, on the main thread.
struct LobbyEventCallbacks {
    // Every change in version order (a deletion is the last one, with `deleted` set).
    std::function<void(const LobbyChanges&)> LobbyChanged{};
    // This player is no longer a member (removed, or the lobby is gone); no more events follow.
    std::function<void()> KickedFromLobby{};
};

// A live change-event subscription; events stop at Unsubscribe or when the handle is dropped.
class LobbyEventSubscription {
public:
    struct State;
    explicit LobbyEventSubscription(std::shared_ptr<State> s) : s_(std::move(s)) {}
    ~LobbyEventSubscription();
    LobbyEventSubscription(const LobbyEventSubscription&) = delete;
    LobbyEventSubscription& operator=(const LobbyEventSubscription&) = delete;
    // Stops delivering at once; a request still waiting at the server is ignored when it answers.
    void Unsubscribe();
    bool subscribed() const;
    // The lobby version the subscription has delivered up to.
    uint64_t version() const;
    const std::string& lobbyId() const;

private:
    std::shared_ptr<State> s_;
};

class OnlineServices {
public:
    explicit OnlineServices(engine::Engine& engine);
    ~OnlineServices();
    OnlineServices(const OnlineServices&) = delete;
    OnlineServices& operator=(const OnlineServices&) = delete;

    // The back end, e.g. "http://127.0.0.1:7777" (the default); applies to the calls after it.
    void SetServerUrl(const std::string& url);
    const std::string& serverUrl() const { return url_; }

    // --- authentication ---
    // Signs in with the profile's device secret; answers the player id (stable for the profile).
    engine::Task<Result<std::string>> SignInAnonymously();
    bool IsSignedIn() const { return !token_.empty(); }
    // The signed-in player id; empty before the first sign-in.
    const std::string& PlayerId() const { return playerId_; }

    // --- lobby service ---
    // A lobby with this player as host and only member, for at most `maxPlayers` players.
    engine::Task<Result<Lobby>> CreateLobby(std::string name, int maxPlayers, CreateLobbyOptions options = {});
    // Joins by room code (case and surrounding spaces do not matter).
    engine::Task<Result<Lobby>> JoinLobbyByCode(std::string lobbyCode, JoinLobbyOptions options = {});
    engine::Task<Result<Lobby>> GetLobby(std::string lobbyId);
    // Ids of the lobbies this player is a member of.
    engine::Task<Result<std::vector<std::string>>> GetJoinedLobbies();
    // Host only; merges `data` into the lobby data.
    engine::Task<Result<Lobby>> UpdateLobbyData(std::string lobbyId, DataPatch data);
    // Own entry only; merges `data` into that player's data.
    engine::Task<Result<Lobby>> UpdatePlayerData(std::string lobbyId, std::string playerId, DataPatch data);
    // This player, or (host only) another member.
    engine::Task<Result<Done>> RemovePlayer(std::string lobbyId, std::string playerId);
    // Host only.
    engine::Task<Result<Done>> DeleteLobby(std::string lobbyId);
    // Host only; keeps the lobby alive.
    engine::Task<Result<Done>> SendHeartbeat(std::string lobbyId);
    // Delivers the changes after `fromVersion` (usually the held record's version) until
    // unsubscribed; fails when this player is not a member.
    engine::Task<Result<std::shared_ptr<LobbyEventSubscription>>> SubscribeToLobbyEvents(
        std::string lobbyId, uint64_t fromVersion, LobbyEventCallbacks callbacks);

    // --- relay service ---
    // An allocation for `maxConnections` (1) connecting peers; `region` is informational.
    engine::Task<Result<Allocation>> CreateAllocation(int maxConnections, std::optional<std::string> region = {});
    // The join code of one of this player's allocations.
    engine::Task<Result<std::string>> GetJoinCode(std::string allocationId);
    // Takes the joiner side of the allocation with that join code.
    engine::Task<Result<Allocation>> JoinAllocation(std::string joinCode);

    // An authenticated JSON call of another service of the same back end (the game services):
    // the same token, renewal and failure rules as the calls above.
    engine::Task<Result<nlohmann::json>> Request(ServiceKind service, std::string method, std::string path,
                                                 std::string body) {
        return Call(service, std::move(method), std::move(path), std::move(body));
    }

    // How long an events request waits at the server (ms); tests shorten it.
    void SetLongPollWaitMs(int ms) { pollWaitMs_ = ms; }

private:
    engine::Task<Result<nlohmann::json>> Call(ServiceKind service, std::string method, std::string path,
                                              std::string body, bool poll = false);
    engine::Task<> PollLoop(std::shared_ptr<LobbyEventSubscription::State> s);
    // Hands one answer of the events endpoint to the subscriber; false when it ends the subscription.
    bool Deliver(LobbyEventSubscription::State& s, const nlohmann::json& answer);
    HttpWorker& Requests();
    HttpWorker& Polls();

    engine::Engine& engine_;
    std::string url_ = kDefaultServerUrl;
    std::string deviceSecret_;
    std::string token_;
    std::string playerId_;
    double tokenRenewAt_ = 0;  // engine real time (s) after which the token is renewed first
    int pollWaitMs_ = 20000;
    std::unique_ptr<HttpWorker> requests_;
    std::unique_ptr<HttpWorker> polls_;
    std::vector<std::unique_ptr<HttpWorker>> retired_;  // workers of an earlier server URL
};

}  // namespace online
