// The lobby session: waking, sign-in, hosting a lobby, leaving, deleting, kicking, the change-event
// subscription and the host's two relay calls.
#include "lobby/PenguinMultiplayerLobby.h"

#include <algorithm>
#include <chrono>
#include <ctime>
#include <exception>
#include <limits>

#include "coop/PenguinMultiplayerManager.h"
#include "core/DATA.h"
#include "lobby/lobby_session_util.h"
#include "platform/net/enet_transport.h"
#include "platform/net/network_manager.h"
#include "platform/online/reasons.h"
#include "platform/prefs/player_prefs.h"

engine::Instance<PenguinMultiplayerLobby> PenguinMultiplayerLobby::Instance;

using lobbysession::Member;
using lobbysession::Public;

PenguinMultiplayerLobby::PenguinMultiplayerLobby() : lastReconnectAttempt(-std::numeric_limits<double>::infinity()) {}

int PenguinMultiplayerLobby::RetryDelayMs(int attempt) {
    if (attempt < 0) attempt = 0;
    if (attempt >= 5) return 10000;  // 2^5 x 500 is already past the cap
    return std::min((1 << attempt) * 500, 10000);
}

online::OnlineServices& PenguinMultiplayerLobby::Online() const {
    return engine::Engine::Current().Service<online::OnlineServices>();
}

double PenguinMultiplayerLobby::WallNow() const {
    if (wallClock) return wallClock();
    using namespace std::chrono;
    return duration<double>(system_clock::now().time_since_epoch()).count();
}

void PenguinMultiplayerLobby::Awake() {
    PenguinMultiplayerLobby* existing = Instance.get();
    if (existing && existing != this) {
        engine::Destroy(gameObject());
    } else {
        Instance = this;
        engine::DontDestroyOnLoad(gameObject());
    }
    if (net::NetworkManager* nm = net::NetworkManager::Singleton()) {
        engine::Ref<PenguinMultiplayerLobby> self(this);
        transportFailureHandler_ = nm->OnTransportFailure.Add([self] {
            if (self) self->HandleTransportFailure();
        });
    }
    SignInFlow();
    isWatchAdsNow = false;
}

void PenguinMultiplayerLobby::OnDestroy() {
    // The network manager may already be gone when the engine itself shuts down.
    engine::Engine* e = engine::Engine::CurrentOrNull();
    net::NetworkManager* nm = e ? e->FindService<net::NetworkManager>() : nullptr;
    if (nm && transportFailureHandler_) nm->OnTransportFailure.Remove(transportFailureHandler_);
    transportFailureHandler_ = 0;
    if (lobbyEventCallbacks) lobbyEventCallbacks->LobbyChanged = nullptr;
    if (lobbyEvents) lobbyEvents->Unsubscribe();
}

engine::Task<> PenguinMultiplayerLobby::SignInFlow() {
    engine::Ref<PenguinMultiplayerLobby> self(this);
    online::OnlineServices& online = Online();
    if (online.IsSignedIn()) co_return;
    // A failed sign-in stays silent: the later lobby calls sign in again and report themselves.
    auto signedIn = co_await online.SignInAnonymously();
    (void)signedIn;
}

bool PenguinMultiplayerLobby::IsLobbyHost() const {
    if (!joinLobby) return false;
    const std::string& me = Online().PlayerId();
    return !me.empty() && joinLobby->hostId == me;
}

// ---------------------------------------------------------------------------------------------
// Hosting

void PenguinMultiplayerLobby::CreateLobby(std::string nama, bool isPrivate) {
    CreateLobbyFlow(std::move(nama), isPrivate);
}

engine::Task<> PenguinMultiplayerLobby::CreateLobbyFlow(std::string nama, bool isPrivate) {
    engine::Ref<PenguinMultiplayerLobby> self(this);
    OnCreatedLobbyJoined.Invoke();
    online::OnlineServices& online = Online();
    try {
        online::CreateLobbyOptions options;
        options.isPrivate = isPrivate;
        auto created = co_await online.CreateLobby(nama, 2, options);
        if (!self) co_return;
        if (!created) {
            engine::LogError("Failed to create lobby: " + online::Describe(created.error()));
            OnCreatedLobbyFailed.Invoke();
            co_return;
        }
        joinLobby = created.value();

        std::optional<online::Allocation> allocation = co_await AllocateRelay();
        if (!self) co_return;
        std::optional<std::string> joinCode = co_await GetJoinCode(allocation);
        if (!self) co_return;
        // Without a relay the room could never be joined: report it as a failed creation
        // instead of leaving the player on "Creating lobby...".
        if (!allocation || !joinCode || joinCode->empty()) {
            engine::LogError("Failed to create lobby: no relay allocation or join code");
            OnCreatedLobbyFailed.Invoke();
            co_return;
        }

        relayGeneration = 1;
        relayRefreshTimer = 0;
        engine::LogInfo(engine::Format("[RelayLifetime] Relay allocation created at {0}, will refresh at {1} seconds",
                                       lobbysession::UtcNowText(), "110.0"));
        engine::LogInfo(engine::Format("[RelayLifetime] Relay Generation: {0} ({1})", relayGeneration,
                                       GetGenerationLabel(relayGeneration)));

        online::DataPatch data;
        data[LOBBY_RELAY_KEYNAME] = Member(*joinCode);
        data[RELAY_GENERATION_KEYNAME] = Member(std::to_string(relayGeneration));
        data[APP_VERSION] = Public(applicationVersion);
        std::string lobbyId = joinLobby->id;
        auto written = co_await online.UpdateLobbyData(lobbyId, data);
        if (!self) co_return;
        if (!written) {
            engine::LogError("Failed to create lobby: " + online::Describe(written.error()));
            OnCreatedLobbyFailed.Invoke();
            co_return;
        }
        joinLobby = written.value();

        SubscribeToLobbyEvents();
        UseRelay(*allocation);
        currentRelayCode = *joinCode;
        if (!joinLobby->players.empty()) player1Id = joinLobby->players[0].id;

        if (PenguinMultiplayerManager* roster = PenguinMultiplayerManager::Instance.get())
            roster->StartHost();
        else
            engine::LogWarning("[CreateLobby] PenguinMultiplayerManager is missing - host not started");

        int skin = prefs::PlayerPrefs::GetInt("currentChar", 0);
        engine::LogInfo(engine::Format("[CreateLobby] Player skin index: {0}", skin));
        UpdatePlayerLobbyData(lobbysession::LocalPlayerName(), skin);
    } catch (const std::exception& e) {
        engine::LogError(std::string("[CreateLobby] Unexpected error: ") + e.what());
    }
}

// ---------------------------------------------------------------------------------------------
// Leaving, deleting, kicking

void PenguinMultiplayerLobby::LeaveLobby() { LeaveLobbyFlow(); }

engine::Task<> PenguinMultiplayerLobby::LeaveLobbyFlow() {
    if (!joinLobby) co_return;
    engine::Ref<PenguinMultiplayerLobby> self(this);
    online::OnlineServices& online = Online();
    if (lobbyEvents) {
        lobbyEvents->Unsubscribe();
        lobbyEvents.reset();
    }
    std::string lobbyId = joinLobby->id;
    std::string me = online.PlayerId();
    auto removed = co_await online.RemovePlayer(lobbyId, me);
    if (!self) co_return;
    if (!removed) {
        engine::LogError(online::Describe(removed.error()));
        co_return;
    }
    joinLobby.reset();
}

void PenguinMultiplayerLobby::DeleteLobby() { DeleteLobbyFlow(); }

engine::Task<> PenguinMultiplayerLobby::DeleteLobbyFlow() {
    if (!joinLobby) co_return;
    engine::Ref<PenguinMultiplayerLobby> self(this);
    StoreLobbyInfo();
    online::OnlineServices& online = Online();
    if (lobbyEvents) {
        lobbyEvents->Unsubscribe();
        lobbyEvents.reset();
    }
    std::string lobbyId = joinLobby->id;
    auto deleted = co_await online.DeleteLobby(lobbyId);
    if (!self) co_return;
    if (!deleted) {
        engine::LogError(online::Describe(deleted.error()));
        co_return;
    }
    joinLobby.reset();
}

void PenguinMultiplayerLobby::KickPlayer(std::string playerId) { KickPlayerFlow(std::move(playerId)); }

engine::Task<> PenguinMultiplayerLobby::KickPlayerFlow(std::string playerId) {
    if (!IsLobbyHost()) co_return;
    std::string lobbyId = joinLobby->id;
    auto removed = co_await Online().RemovePlayer(lobbyId, playerId);
    if (!removed) engine::LogError(online::Describe(removed.error()));
}

// ---------------------------------------------------------------------------------------------
// Change events

void PenguinMultiplayerLobby::SubscribeToLobbyEvents() { SubscribeFlow(); }

engine::Task<> PenguinMultiplayerLobby::SubscribeFlow() {
    if (!joinLobby) co_return;
    engine::Ref<PenguinMultiplayerLobby> self(this);
    auto callbacks = std::make_shared<LobbyEventCallbacks>();
    lobbyEventCallbacks = callbacks;
    callbacks->LobbyChanged = [self](const online::LobbyChanges& changes) {
        if (self) self->OnLobbyChangedEvent(changes);
    };
    online::LobbyEventCallbacks forward;
    forward.LobbyChanged = [callbacks](const online::LobbyChanges& changes) {
        // Read at delivery time, so a handler taken off the callbacks object stops at once.
        if (callbacks->LobbyChanged) callbacks->LobbyChanged(changes);
    };
    std::string lobbyId = joinLobby->id;
    uint64_t fromVersion = joinLobby->version;
    auto subscribed = co_await Online().SubscribeToLobbyEvents(lobbyId, fromVersion, forward);
    if (!self || !subscribed) co_return;  // a refused subscription ends quietly
    lobbyEvents = subscribed.value();
}

void PenguinMultiplayerLobby::UnsubcribeOnLobbyChanged() { UnsubscribeFlow(); }

engine::Task<> PenguinMultiplayerLobby::UnsubscribeFlow() {
    if (lobbyEventCallbacks) lobbyEventCallbacks->LobbyChanged = nullptr;
    if (lobbyEvents) {
        lobbyEvents->Unsubscribe();
        lobbyEvents.reset();
    }
    co_return;
}

// ---------------------------------------------------------------------------------------------
// The host's relay calls

engine::Task<std::optional<online::Allocation>> PenguinMultiplayerLobby::AllocateRelay() {
    engine::LogInfo("Attempting to create relay allocation...");
    auto allocation = co_await Online().CreateAllocation(1, std::nullopt);
    if (!allocation) {
        const online::ServiceError& e = allocation.error();
        if (e.service == online::ServiceKind::Relay)
            engine::LogError(engine::Format("Failed to allocate relay - Error: {0}, Message: {1}", e.reason, e.message));
        else
            engine::LogError("Unexpected error allocating relay: " + online::Describe(e));
        co_return std::nullopt;
    }
    engine::LogInfo(engine::Format("Relay allocation successful - AllocationId: {0}", allocation.value().allocationId));
    co_return allocation.value();
}

engine::Task<std::optional<std::string>> PenguinMultiplayerLobby::GetJoinCode(
    std::optional<online::Allocation> allocation) {
    engine::LogInfo("Attempting to get join code...");
    if (!allocation) {
        engine::LogError("Unexpected error getting join code: there is no allocation");
        co_return std::nullopt;
    }
    std::string allocationId = allocation->allocationId;
    auto code = co_await Online().GetJoinCode(allocationId);
    if (!code) {
        const online::ServiceError& e = code.error();
        if (e.service == online::ServiceKind::Relay)
            engine::LogError(engine::Format("Failed to get join code - Error: {0}, Message: {1}", e.reason, e.message));
        else
            engine::LogError("Unexpected error getting join code: " + online::Describe(e));
        co_return std::nullopt;
    }
    engine::LogInfo("Join code obtained: " + code.value());
    co_return code.value();
}

std::string PenguinMultiplayerLobby::GetGenerationLabel(int generation) {
    switch (generation) {
        case 1: return "Original";
        case 2: return "2nd Refresh";
        case 3: return "3rd Refresh";
        case 4: return "4th Refresh";
        default: return engine::Format("{0}th Refresh", generation);
    }
}

bool PenguinMultiplayerLobby::UseRelay(const online::Allocation& allocation) {
    std::optional<online::RelayServerData> data = online::ServerDataFor(allocation, "udp");
    if (!data) {
        engine::LogError("The relay allocation has no \"udp\" server data");
        return false;
    }
    net::NetworkManager* nm = net::NetworkManager::Singleton();
    if (!nm) {
        engine::LogWarning("No network manager - relay server data not set");
        return false;
    }
    if (!nm->GetTransport()) {
        if (!nm->SetTransport(std::make_unique<net::EnetTransport>())) {
            engine::LogError("Could not install the network transport for the relay");
            return false;
        }
    }
    auto* enet = dynamic_cast<net::EnetTransport*>(nm->GetTransport());
    if (!enet) {
        engine::LogWarning("The network transport has no relay mode - relay server data not set");
        return false;
    }
    return enet->SetRelayServerData(*data);
}

PenguinMultiplayerLobby* AddLobbySession(engine::GameObject& holder) {
    return holder.AddComponent<PenguinMultiplayerLobby>();
}
