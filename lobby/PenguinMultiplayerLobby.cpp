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

// Starting at minus infinity makes the time since the last attempt infinite, so no cool-down can
// hold back the first reconnection.
PenguinMultiplayerLobby::PenguinMultiplayerLobby() : lastReconnectAttempt(-std::numeric_limits<double>::infinity()) {}

// Waits double from 500 ms: attempts 0 to 4 give 500, 1000, 2000, 4000 and 8000, and later ones
// stay at 10000. Both bounds are applied before the shift, because a negative or very large shift
// count is undefined.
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
    // Monotonic: a clock set back must not refuse the next repair.
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

const char* PenguinMultiplayerLobby::PhaseName(LobbyPhase phase) {
    switch (phase) {
        case LobbyPhase::None: return "none";
        case LobbyPhase::Creating: return "creating";
        case LobbyPhase::Hosting: return "hosting";
        case LobbyPhase::Joining: return "joining";
        case LobbyPhase::Joined: return "joined";
        case LobbyPhase::Reconnecting: return "reconnecting";
        case LobbyPhase::Leaving: return "leaving";
    }
    return "?";
}

// StopLobbyFlows clears these same four flags, so this is false right after EndLobby. A new kind
// of relay change needs its flag in both places.
bool PenguinMultiplayerLobby::RelayChangeRunning() const {
    return isRefreshingRelay || isSwitchingRelay || isReconnecting || isRecreatingLobby;
}

// Changes the local record only: it subscribes to nothing, starts no network and leaves the epoch
// alone, so flows already waiting still count as current.
void PenguinMultiplayerLobby::AdoptLobby(online::Lobby lobby, bool asHost) {
    joinLobby = std::move(lobby);
    hostRole_ = asHost;
    phase = asHost ? LobbyPhase::Hosting : LobbyPhase::Joined;
    vanishedAnswers_ = 0;
}

// A waiting flow cannot be cancelled from outside, so the epoch moves on instead: a flow that read
// 4 finds 5 after its wait and returns. Such a flow leaves without tidying up, which is why its
// flags are cleared here.
void PenguinMultiplayerLobby::StopLobbyFlows() {
    ++sessionEpoch_;
    isRefreshingRelay = false;
    isSwitchingRelay = false;
    isReconnecting = false;
    isRecreatingLobby = false;
    pendingSwitchCode_.clear();
    relayCodeCheckDue_ = false;
    needRefreshRelay = false;
    onApplicationPause = false;
    relayRefreshTimer = 0;
}

// The handlers come off first, so an event already on its way finds nothing to call. lobbyEvents
// is still null while a subscription request is pending; SubscribeFlow deals with that one when
// the answer arrives.
void PenguinMultiplayerLobby::DropSubscription() {
    if (lobbyEventCallbacks) {
        lobbyEventCallbacks->LobbyChanged = nullptr;
        lobbyEventCallbacks->KickedFromLobby = nullptr;
    }
    if (lobbyEvents) {
        lobbyEvents->Unsubscribe();
        lobbyEvents.reset();
    }
    subscribedLobbyId_.clear();
}

void PenguinMultiplayerLobby::EndLobby(const std::string& why, bool shutdownNetwork) {
    // Read before the resets below. The phase counts as well, because during Creating there is no
    // lobby record yet, and a failed creation should still be logged.
    bool hadLobby = joinLobby.has_value() || phase != LobbyPhase::None;
    StopLobbyFlows();
    DropSubscription();
    joinLobby.reset();
    currentRelayCode.clear();
    player1Id.clear();
    player2Id.clear();
    wasLobbyHost = false;
    hostRole_ = false;
    vanishedAnswers_ = 0;
    phase = LobbyPhase::None;
    // Leaving, deleting and a failed creation pass false, so the network and the roster stay as
    // they are. With true the roster lets go first and the network stops last.
    if (shutdownNetwork) {
        if (PenguinMultiplayerManager* roster = PenguinMultiplayerManager::Instance.get()) {
            roster->onLobbyActiveted = false;
            roster->UnsubscribeCallback();
            roster->penguinSpawners.clear();
        }
        if (net::NetworkManager* nm = net::NetworkManager::Singleton()) nm->Shutdown();
    }
    if (hadLobby) engine::LogInfo("[LobbyLifecycle] Lobby ended: " + why);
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
        // The handler is stored in the network manager, so it holds a Ref that can be tested
        // rather than a bare this pointer.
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
    // The id keeps its starting value of 0 when Awake found no network manager, and then there is
    // nothing to remove.
    if (nm && transportFailureHandler_) nm->OnTransportFailure.Remove(transportFailureHandler_);
    transportFailureHandler_ = 0;
    DropSubscription();
}

engine::Task<> PenguinMultiplayerLobby::SignInFlow() {
    engine::Ref<PenguinMultiplayerLobby> self(this);
    online::OnlineServices& online = Online();
    if (online.IsSignedIn()) co_return;
    // A failed sign-in stays silent: the later lobby calls sign in again and report themselves.
    auto signedIn = co_await online.SignInAnonymously();
    (void)signedIn;
}

// Compares ids from the lobby record rather than reading hostRole_, so it follows the record if
// the host changes. An empty player id is refused first; otherwise it would match an empty hostId.
bool PenguinMultiplayerLobby::IsLobbyHost() const {
    if (!joinLobby) return false;
    const std::string& me = Online().PlayerId();
    return !me.empty() && joinLobby->hostId == me;
}

// ---------------------------------------------------------------------------------------------
// Hosting

void PenguinMultiplayerLobby::CreateLobby(std::string nama, bool isPrivate) {
    // The task is dropped and the flow runs on by itself. The name is moved into the flow, which
    // keeps its own copy across the waits.
    CreateLobbyFlow(std::move(nama), isPrivate);
}

// Creates the lobby, gets a relay allocation and its join code, publishes the code in the lobby
// data, and only then subscribes and starts hosting. After a wait, self and the epoch are checked
// before any member is touched, because the component may be destroyed or the lobby ended
// meanwhile.
engine::Task<> PenguinMultiplayerLobby::CreateLobbyFlow(std::string nama, bool isPrivate) {
    engine::Ref<PenguinMultiplayerLobby> self(this);
    // Raised before the service is asked, so listeners must not expect a lobby record yet. A
    // refused creation raises OnCreatedLobbyFailed later.
    OnCreatedLobbyJoined.Invoke();
    online::OnlineServices& online = Online();
    // A creation that fails after the lobby exists takes the lobby down again: a kept one would
    // go on with its heartbeat and relay timer and host a room nobody can see.
    std::string createdId;
    const uint64_t epoch = sessionEpoch_;
    phase = LobbyPhase::Creating;
    // Ends the lobby before raising the event, so listeners already see no lobby. EndLobby also
    // moves the epoch on and resets joinLobby, so the flow must return afterwards and use
    // createdId for the lobby's id.
    auto fail = [&](const std::string& why) {
        engine::LogError("Failed to create lobby: " + why);
        EndLobby("creation failed", false);
        OnCreatedLobbyFailed.Invoke();
    };
    try {
        online::CreateLobbyOptions options;
        options.isPrivate = isPrivate;
        // Two seats including the host, which is why AllocateRelay asks for one connection.
        auto created = co_await online.CreateLobby(nama, 2, options);
        if (!self || !Current(epoch)) co_return;
        if (!created) {
            fail(online::Describe(created.error()));
            co_return;
        }
        joinLobby = created.value();
        createdId = joinLobby->id;
        hostRole_ = true;

        std::optional<online::Allocation> allocation = co_await AllocateRelay();
        if (!self || !Current(epoch)) co_return;
        std::optional<std::string> joinCode = co_await GetJoinCode(allocation);
        if (!self || !Current(epoch)) co_return;
        // One test covers both steps: a failed allocation is passed to GetJoinCode, which returns
        // none without calling the service.
        if (!allocation || !joinCode || joinCode->empty()) {
            fail("no relay allocation or join code");
            // The device has already dropped the lobby by now; this last call only removes it at
            // the service, so nothing needs checking after the wait.
            co_await DeleteAtService(createdId);
            co_return;
        }

        // Counting starts at 1, the generation labelled "Original", and the refresh timer starts
        // from zero together with the new allocation.
        relayGeneration = 1;
        relayRefreshTimer = 0;
        engine::LogInfo(engine::Format("[RelayLifetime] Relay allocation created at {0}, will refresh at {1} seconds",
                                       lobbysession::UtcNowText(), "110.0"));
        engine::LogInfo(engine::Format("[RelayLifetime] Relay Generation: {0} ({1})", relayGeneration,
                                       GetGenerationLabel(relayGeneration)));

        // Code, generation and version go out in one update, so the lobby never holds a code
        // without its generation.
        online::DataPatch data;
        data[LOBBY_RELAY_KEYNAME] = Member(*joinCode);
        data[RELAY_GENERATION_KEYNAME] = Member(std::to_string(relayGeneration));
        data[APP_VERSION] = Public(applicationVersion);
        std::string lobbyId = joinLobby->id;
        auto written = co_await online.UpdateLobbyData(lobbyId, data);
        if (!self || !Current(epoch)) co_return;
        if (!written) {
            fail(online::Describe(written.error()));
            co_await DeleteAtService(createdId);
            co_return;
        }
        // The service's answer replaces the record, so it holds the data just written and its new
        // version. The subscription started below reads that version.
        joinLobby = written.value();
        phase = LobbyPhase::Hosting;
        vanishedAnswers_ = 0;

        SubscribeToLobbyEvents();
        // Must come before StartHost, because the transport needs the relay's server data before
        // it begins to host.
        UseRelay(*allocation);
        currentRelayCode = *joinCode;
        // The host is the first to be in its own lobby, so the first player is this device.
        if (!joinLobby->players.empty()) player1Id = joinLobby->players[0].id;

        if (PenguinMultiplayerManager* roster = PenguinMultiplayerManager::Instance.get())
            roster->StartHost();
        else
            engine::LogWarning("[CreateLobby] PenguinMultiplayerManager is missing - host not started");

        int skin = prefs::PlayerPrefs::GetInt("currentChar", 0);
        engine::LogInfo(engine::Format("[CreateLobby] Player skin index: {0}", skin));
        // Runs as a separate flow that is not waited for, so a failed write of name and skin does
        // not undo the lobby.
        UpdatePlayerLobbyData(lobbysession::LocalPlayerName(), skin);
    } catch (const std::exception& e) {
        engine::LogError(std::string("[CreateLobby] Unexpected error: ") + e.what());
    }
}

// Takes the id as an argument because EndLobby has already cleared the record. A failure is only
// logged, since the player has been told by then.
engine::Task<> PenguinMultiplayerLobby::DeleteAtService(std::string lobbyId) {
    if (lobbyId.empty()) co_return;
    auto deleted = co_await Online().DeleteLobby(lobbyId);
    if (!deleted) engine::LogError("Could not delete the lobby of a failed creation: " + online::Describe(deleted.error()));
}

// ---------------------------------------------------------------------------------------------
// Leaving, deleting, kicking

void PenguinMultiplayerLobby::LeaveLobby() { LeaveLobbyFlow(); }

engine::Task<> PenguinMultiplayerLobby::LeaveLobbyFlow() {
    if (!joinLobby) co_return;
    engine::Ref<PenguinMultiplayerLobby> self(this);
    online::OnlineServices& online = Online();
    // Leaving: nothing of this lobby runs on, whatever the service answers.
    StopLobbyFlows();
    DropSubscription();
    phase = LobbyPhase::Leaving;
    // Read after StopLobbyFlows has moved the epoch on; read earlier, this flow would take itself
    // for outdated after the wait and never reach EndLobby.
    const uint64_t epoch = sessionEpoch_;
    // Both ids are copied before the wait, since joinLobby can be reset while the request is under
    // way.
    std::string lobbyId = joinLobby->id;
    std::string me = online.PlayerId();
    auto removed = co_await online.RemovePlayer(lobbyId, me);
    // Another way out has finished the lobby during the wait, or a new one has begun; ending it
    // here would hit the wrong lobby.
    if (!self || !Current(epoch)) co_return;
    if (!removed) {
        // The record stays for another try; the lobby lapses at the service without heartbeats.
        engine::LogError(online::Describe(removed.error()));
        co_return;
    }
    EndLobby("left the lobby", false);
}

void PenguinMultiplayerLobby::DeleteLobby() { DeleteLobbyFlow(); }

engine::Task<> PenguinMultiplayerLobby::DeleteLobbyFlow() {
    if (!joinLobby) co_return;
    engine::Ref<PenguinMultiplayerLobby> self(this);
    // Has to run while joinLobby still holds the lobby, because EndLobby resets it further down.
    StoreLobbyInfo();
    online::OnlineServices& online = Online();
    StopLobbyFlows();
    DropSubscription();
    phase = LobbyPhase::Leaving;
    const uint64_t epoch = sessionEpoch_;
    std::string lobbyId = joinLobby->id;
    auto deleted = co_await online.DeleteLobby(lobbyId);
    if (!self || !Current(epoch)) co_return;
    if (!deleted) {
        engine::LogError(online::Describe(deleted.error()));
        co_return;
    }
    // The snapshot of the deleted lobby stays: a share or a later recreation may read it.
    bool host = wasLobbyHost;
    EndLobby("deleted the lobby", false);
    // EndLobby clears wasLobbyHost, so the value saved above is put back.
    wasLobbyHost = host;
}

void PenguinMultiplayerLobby::KickPlayer(std::string playerId) { KickPlayerFlow(std::move(playerId)); }

// Only the host gets past the first line. The local record is not changed here, and after the wait
// no member is touched, so no self or epoch check is needed.
engine::Task<> PenguinMultiplayerLobby::KickPlayerFlow(std::string playerId) {
    if (!IsLobbyHost()) co_return;
    if (playerId.empty()) {
        // A roster record whose sign-in id has not arrived yet: in a two-player lobby the one
        // to kick is the other member.
        const std::string me = Online().PlayerId();
        for (const online::LobbyPlayer& p : joinLobby->players)
            if (p.id != me) playerId = p.id;
        engine::LogWarning("[KickPlayer] No player id given - kicking the other member: " + playerId);
        if (playerId.empty()) co_return;
    }
    std::string lobbyId = joinLobby->id;
    auto removed = co_await Online().RemovePlayer(lobbyId, playerId);
    if (!removed) engine::LogError(online::Describe(removed.error()));
}

// ---------------------------------------------------------------------------------------------
// Change events

void PenguinMultiplayerLobby::SubscribeToLobbyEvents() { SubscribeFlow(); }

// Events pass through two layers: the service holds forward, which calls whatever handlers the
// shared callbacks object has at that moment. Clearing those handlers silences a subscription even
// before its answer has come back.
engine::Task<> PenguinMultiplayerLobby::SubscribeFlow() {
    if (!joinLobby) co_return;
    engine::Ref<PenguinMultiplayerLobby> self(this);
    // One subscription at a time: the earlier one would go on delivering another lobby's events.
    DropSubscription();
    std::string lobbyId = joinLobby->id;
    // Shared by the member and the forwarding functions, so it stays alive for as long as the
    // service can still deliver.
    auto callbacks = std::make_shared<LobbyEventCallbacks>();
    lobbyEventCallbacks = callbacks;
    subscribedLobbyId_ = lobbyId;
    callbacks->LobbyChanged = [self, lobbyId](const online::LobbyChanges& changes) {
        // Only events of the lobby this device is in.
        if (self && self->joinLobby && self->joinLobby->id == lobbyId) self->OnLobbyChangedEvent(changes);
    };
    callbacks->KickedFromLobby = [self, lobbyId] {
        if (self && self->joinLobby && self->joinLobby->id == lobbyId) self->OnKickedFromLobby();
    };
    online::LobbyEventCallbacks forward;
    forward.LobbyChanged = [callbacks](const online::LobbyChanges& changes) {
        // Read at delivery time, so a handler taken off the callbacks object stops at once.
        if (callbacks->LobbyChanged) callbacks->LobbyChanged(changes);
    };
    forward.KickedFromLobby = [callbacks] {
        if (callbacks->KickedFromLobby) callbacks->KickedFromLobby();
    };
    // Taken from the record before the wait, so the subscription starts from the state this device
    // already knows.
    uint64_t fromVersion = joinLobby->version;
    auto subscribed = co_await Online().SubscribeToLobbyEvents(lobbyId, fromVersion, forward);
    if (!self || !subscribed) co_return;  // a refused subscription ends quietly
    // Comparing the callbacks pointer detects a newer subscription even for the same lobby id,
    // since each run of this flow makes its own object.
    if (lobbyEventCallbacks != callbacks || !joinLobby || joinLobby->id != lobbyId) {
        // The lobby was left (or another subscription made) while this one was on its way.
        subscribed.value()->Unsubscribe();
        co_return;
    }
    lobbyEvents = subscribed.value();
}

void PenguinMultiplayerLobby::UnsubcribeOnLobbyChanged() { UnsubscribeFlow(); }

// Ends only the events: the lobby record, the phase and the running flows stay. It has no wait, so
// the subscription is dropped before the caller continues.
engine::Task<> PenguinMultiplayerLobby::UnsubscribeFlow() {
    DropSubscription();
    co_return;
}

// ---------------------------------------------------------------------------------------------
// The host's relay calls

engine::Task<std::optional<online::Allocation>> PenguinMultiplayerLobby::AllocateRelay() {
    engine::LogInfo("Attempting to create relay allocation...");
    // The connection count leaves out the host, so 1 is enough for a two-seat lobby.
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

// Accepts an empty allocation so that the result of AllocateRelay can be handed over unchecked.
// Failures are logged here and come back as none, so callers need only test the value.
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

// Generation 1 is the first allocation, so the first refresh is labelled "2nd Refresh"; generation
// 5 gives "5th Refresh".
std::string PenguinMultiplayerLobby::GetGenerationLabel(int generation) {
    switch (generation) {
        case 1: return "Original";
        case 2: return "2nd Refresh";
        case 3: return "3rd Refresh";
        case 4: return "4th Refresh";
        default: return engine::Format("{0}th Refresh", generation);
    }
}

// Checks the server data first, so an unusable allocation leaves the transport untouched. False
// means the transport has not taken the relay data.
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
    // A transport is installed only when there is none; one already in place is kept and given the
    // new relay data. The network manager takes ownership of the new one.
    if (!nm->GetTransport()) {
        if (!nm->SetTransport(std::make_unique<net::EnetTransport>())) {
            engine::LogError("Could not install the network transport for the relay");
            return false;
        }
    }
    // A transport of another kind can be installed already; it is not replaced, and the call
    // reports false.
    auto* enet = dynamic_cast<net::EnetTransport*>(nm->GetTransport());
    if (!enet) {
        engine::LogWarning("The network transport has no relay mode - relay server data not set");
        return false;
    }
    return enet->SetRelayServerData(*data);
}

// Awake acts on the whole holder: it keeps it across scenes, or destroys it when another session
// exists. Other components on the same object share that fate.
PenguinMultiplayerLobby* AddLobbySession(engine::GameObject& holder) {
    return holder.AddComponent<PenguinMultiplayerLobby>();
}
