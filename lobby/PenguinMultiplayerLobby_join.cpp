// Joining a lobby by its room code: the join, the set-up that finds and joins the host's relay,
// the already-member path, the relay join call and the application version check.
#include <exception>

#include "coop/PenguinMultiplayerManager.h"
#include "core/Loader.h"
#include "core/Notice.h"
#include "lobby/LobbyUI.h"
#include "lobby/PenguinMultiplayerLobby.h"
#include "lobby/lobby_session_util.h"
#include "platform/net/network_manager.h"
#include "platform/online/reasons.h"
#include "platform/prefs/player_prefs.h"

// Starts the join without waiting for it: the Task is dropped, so callers learn the outcome from
// phase and OnJoinFailed. JoinLobbyFlow turns the room code into a lobby record,
// SetupLobbyConnection reads that record again, joins the relay it names and starts the client,
// and CheckVersionPlayers compares versions last. A player the service already lists as a member
// reaches the same set-up through HandleAlreadyMemberScenario. The steps share joinLobby, phase
// and sessionEpoch_.
void PenguinMultiplayerLobby::JoinLobbyWithCode(std::string lobbyCode) { JoinLobbyFlow(std::move(lobbyCode)); }

engine::Task<> PenguinMultiplayerLobby::JoinLobbyFlow(std::string lobbyCode) {
    engine::Ref<PenguinMultiplayerLobby> self(this);
    // The session number is taken before the first wait. After a co_await the flow tests self
    // first, since the object may be gone by then, and Current(epoch) next. Without the pair, a
    // late answer could write joinLobby or phase over the state of a newer session.
    const uint64_t epoch = sessionEpoch_;
    phase = LobbyPhase::Joining;
    hostRole_ = false;
    OnJoinLobby.Invoke();
    try {
        auto joined = co_await Online().JoinLobbyByCode(lobbyCode);
        if (!self || !Current(epoch)) co_return;
        if (!joined) {
            const online::ServiceError& e = joined.error();
            engine::LogError(online::Describe(e));
            // Service and reason must both match to take the reconnect path; any other refusal
            // ends the join with phase None. The already-member path reports its own failures, so
            // OnJoinFailed is not invoked for it here.
            if (e.service == online::ServiceKind::Lobby && e.reason == online::kLobbyAlreadyMember) {
                engine::LogInfo("Player is already a member. Attempting to reconnect...");
                co_await HandleAlreadyMemberScenario(lobbyCode);
            } else {
                phase = LobbyPhase::None;
                OnJoinFailed.Invoke();
            }
            co_return;
        }
        joinLobby = joined.value();
        co_await SetupLobbyConnection();
        if (!self || !Current(epoch)) co_return;
        co_await engine::Delay(1000);
        if (!self || !Current(epoch)) co_return;
        CheckVersionPlayers();
    } catch (const std::exception& e) {
        engine::LogError(std::string("[JoinLobby] Unexpected error: ") + e.what());
    }
}

// Turns a join code into an allocation, or into nullopt with the cause logged. It changes no
// member state and does not retry: SetupLobbyConnection and ClientSwitchFlow apply their own retry
// rules, and they test the session after awaiting it.
engine::Task<std::optional<online::Allocation>> PenguinMultiplayerLobby::JoinRelay(std::string joinCode) {
    if (joinCode.empty()) {
        engine::LogError("[JoinRelay] Join code is null or empty - cannot join relay");
        co_return std::nullopt;
    }
    engine::LogInfo("[JoinRelay] Attempting to join relay with code: " + joinCode);
    auto joined = co_await Online().JoinAllocation(joinCode);
    if (joined) {
        engine::LogInfo(engine::Format("[JoinRelay] Successfully joined relay - AllocationId: {0}",
                                       joined.value().allocationId));
        co_return joined.value();
    }
    const online::ServiceError& e = joined.error();
    if (e.service != online::ServiceKind::Relay) {
        engine::LogError("[JoinRelay] Unexpected error: " + e.message + "\nStack: " + online::Describe(e));
        co_return std::nullopt;
    }
    std::string diagnosis;
    // The reason only picks the wording of the log. A kRelayJoinCodeNotFound gives the caller the
    // same nullopt as an unknown reason, so both are retried alike while attempts remain.
    switch (e.reason) {
        case online::kRelayAllocationNotFound:
            diagnosis = "[JoinRelay] DIAGNOSIS: Relay allocation has expired or doesn't exist. Host needs to "
                        "refresh/recreate the lobby.";
            break;
        case online::kRelayJoinCodeNotFound:
            diagnosis = "[JoinRelay] DIAGNOSIS: Join code not found. The relay session may have been closed.";
            break;
        case online::kRelayUnauthorized:
            diagnosis = "[JoinRelay] DIAGNOSIS: Invalid or expired relay join code. Host needs to create a new "
                        "relay allocation.";
            break;
        default:
            diagnosis = "[JoinRelay] DIAGNOSIS: Unknown relay error. This may be a network or service issue.";
            break;
    }
    engine::LogError(engine::Format("[JoinRelay] Relay service error - Reason: {0}, Message: {1}, JoinCode: {2}",
                                    e.reason, e.message, joinCode) +
                     "\n" + diagnosis);
    co_return std::nullopt;
}

// Needs joinLobby to be filled and, unless the session changes during a wait, ends with phase
// Joined or through failed(). Each round reads the lobby again before joining, because the host
// can publish a new relay code meanwhile; retrying with the old record would repeat the same dead
// code.
engine::Task<> PenguinMultiplayerLobby::SetupLobbyConnection() {
    engine::Ref<PenguinMultiplayerLobby> self(this);
    const uint64_t epoch = sessionEpoch_;
    // A failed set-up leaves no lobby running here (the record may stay, as the service has it).
    auto failed = [this] {
        phase = LobbyPhase::None;
        OnJoinFailed.Invoke();
    };
    online::OnlineServices& online = Online();
    // Tells the code after the loop which failure it has. Empty with no allocation means the tries
    // ran out, and the player is removed from the lobby; filled, it skips that removal and leads
    // to the notice at the end.
    std::string unexpected;  // a failure outside the service calls (the flow's own fault)
    std::optional<online::Allocation> allocation;
    for (int attempt = 1; attempt <= kSetupAttempts; ++attempt) {
        engine::LogInfo(
            engine::Format("[SetupLobby] Attempt {0}/{1}: Fetching latest lobby data...", attempt, kSetupAttempts));
        if (!joinLobby) {
            unexpected = "there is no lobby to set up";
            break;
        }
        std::string lobbyId = joinLobby->id;
        auto fresh = co_await online.GetLobby(lobbyId);
        if (!self || !Current(epoch)) co_return;
        if (fresh) {
            joinLobby = fresh.value();
            engine::LogInfo(
                engine::Format("[SetupLobby] Lobby data fetched - last updated: {0}", joinLobby->lastUpdated));
        } else {
            engine::LogWarning("[SetupLobby] Failed to fetch lobby data: " + online::Describe(fresh.error()));
            // An earlier round that cannot read the lobby waits and asks again without trying the
            // relay. If the limit were 3, failed reads in rounds 1 and 2 would be retried, while
            // round 3 would fall through to the relay join.
            if (attempt < kSetupAttempts) {
                co_await engine::Delay(kSetupRetryMs);
                if (!self || !Current(epoch)) co_return;
                continue;
            }
            // The last attempt goes on with the record already held.
        }
        if (!joinLobby) {
            unexpected = "there is no lobby to set up";
            break;
        }
        auto relayKey = joinLobby->data.find(LOBBY_RELAY_KEYNAME);
        if (relayKey == joinLobby->data.end()) {
            engine::LogError("[SetupLobby] Lobby data does not contain relay key!");
            // Without the relay key there is nothing to join. The last round has to end here,
            // since a continue would leave the loop and run the clean-up below, which removes the
            // player and drops the lobby record.
            if (attempt == kSetupAttempts) {
                failed();
                co_return;
            }
            co_await engine::Delay(kSetupRetryMs);
            if (!self || !Current(epoch)) co_return;
            continue;
        }
        std::string code = relayKey->second.value;
        auto generationKey = joinLobby->data.find(RELAY_GENERATION_KEYNAME);
        std::string generationText = generationKey == joinLobby->data.end() ? "unknown" : generationKey->second.value;
        currentRelayCode = code;
        engine::LogInfo("[SetupLobby] Relay Code: " + code);
        int generation = 0;
        // Parsing is tried only when the key was present, and its result affects the log label
        // alone. For example, "2" gives GetGenerationLabel(2), while a missing key or a text
        // ParseInt rejects gives "Unknown".
        std::string label = generationText != "unknown" && lobbysession::ParseInt(generationText, generation)
                                ? GetGenerationLabel(generation)
                                : "Unknown";
        engine::LogInfo("[SetupLobby] Relay Generation: " + generationText + " (" + label + ")");
        engine::LogInfo("[SetupLobby] Attempting to join relay...");
        allocation = co_await JoinRelay(code);
        if (!self || !Current(epoch)) co_return;
        if (allocation) {
            engine::LogInfo(engine::Format("[SetupLobby] Successfully joined relay on attempt {0}", attempt));
            break;
        }
        if (attempt < kSetupAttempts) {
            engine::LogWarning(engine::Format(
                "[SetupLobby] Attempt {0} failed. Waiting {1}ms before fetching fresh lobby data and retrying...",
                attempt, kSetupRetryMs));
            co_await engine::Delay(kSetupRetryMs);
            if (!self || !Current(epoch)) co_return;
        }
    }

    if (unexpected.empty() && !allocation) {
        engine::LogError("[SetupLobby] Failed to join relay after all retries - allocation is null.");
        // The service still lists this player as a member, so the seat is given back before the
        // record is dropped. A refused removal is only logged, because the join has failed either
        // way.
        if (joinLobby) {
            std::string lobbyId = joinLobby->id;
            std::string me = online.PlayerId();
            auto removed = co_await online.RemovePlayer(lobbyId, me);
            if (!self || !Current(epoch)) co_return;
            if (!removed)
                engine::LogWarning("[SetupLobby] Failed to remove player from lobby during cleanup: " +
                                   online::Describe(removed.error()));
        }
        joinLobby.reset();
        failed();
        co_return;
    }

    if (unexpected.empty()) {
        try {
            engine::LogInfo(
                engine::Format("[SetupLobby] Successfully joined relay - AllocationId: {0}", allocation->allocationId));
            // The relay must be set before StartClient, or the client would start without the
            // allocation just joined. No co_await follows in this block, so the steps need no
            // session check between them.
            UseRelay(*allocation);
            phase = LobbyPhase::Joined;
            hostRole_ = false;
            vanishedAnswers_ = 0;
            SubscribeToLobbyEvents();
            // List position decides the slot: the first member is player 1, the second player 2.
            // With one member listed, player2Id keeps its earlier value.
            if (joinLobby && !joinLobby->players.empty()) player1Id = joinLobby->players[0].id;
            if (joinLobby && joinLobby->players.size() >= 2) player2Id = joinLobby->players[1].id;
            if (PenguinMultiplayerManager* roster = PenguinMultiplayerManager::Instance.get())
                roster->StartClient();
            else
                engine::LogWarning("[SetupLobby] PenguinMultiplayerManager is missing - client not started");
            int skin = prefs::PlayerPrefs::GetInt("currentChar", 0);
            engine::LogInfo(engine::Format("[SetupLobby] Player skin index: {0}", skin));
            UpdatePlayerLobbyData(lobbysession::LocalPlayerName(), skin);
            co_return;
        } catch (const std::exception& e) {
            unexpected = e.what();
        }
    }

    engine::LogError("[SetupLobby] Exception during lobby connection setup: " + unexpected + "\n" +
                     "(no stack trace)");
    if (Notice* notice = Notice::Instance.get())
        notice->Show("Connection Error", "An error occurred while connecting to the lobby. Please try again.", false,
                     std::string());
    else
        engine::LogWarning("[SetupLobby] Notice is missing - the connection error is not shown");
    failed();
}

// Finds the lobby the player already belongs to and hands it to the normal set-up. The joined
// lobbies come as ids, so they are fetched one by one until a room code matches. If the list
// cannot be read or holds no match, the failure is reported here; after that, SetupLobbyConnection
// reports its own.
engine::Task<> PenguinMultiplayerLobby::HandleAlreadyMemberScenario(std::string lobbyCode) {
    engine::Ref<PenguinMultiplayerLobby> self(this);
    const uint64_t epoch = sessionEpoch_;
    online::OnlineServices& online = Online();
    auto ids = co_await online.GetJoinedLobbies();
    if (!self || !Current(epoch)) co_return;
    if (!ids) {
        engine::LogError(online::Describe(ids.error()));
        phase = LobbyPhase::None;
        OnJoinFailed.Invoke();
        co_return;
    }
    // The service takes room codes in any case and with stray spaces; compare them the same way.
    std::string wanted = lobbysession::NormalizeCode(lobbyCode);
    std::optional<online::Lobby> target;
    for (const std::string& id : ids.value()) {
        std::string lobbyId = id;
        auto lobby = co_await online.GetLobby(lobbyId);
        if (!self || !Current(epoch)) co_return;
        if (!lobby) {
            engine::LogError(online::Describe(lobby.error()));
            // One unreadable lobby does not end the search, since the wanted one may come later in
            // the list.
            continue;
        }
        if (lobbysession::NormalizeCode(lobby.value().lobbyCode) == wanted) {
            target = lobby.value();
            break;
        }
    }
    if (!target) {
        engine::LogInfo("Could not find the lobby with the provided code in joined lobbies");
        phase = LobbyPhase::None;
        OnJoinFailed.Invoke();
        co_return;
    }
    engine::LogInfo("Successfully reconnected to existing lobby");
    joinLobby = target;
    co_await SetupLobbyConnection();
}

// Compares the version text stored in the lobby with this device's. The test is plain equality
// with no sense of order, so "1.2" and "1.2.0" count as different. A missing lobby or key is
// logged and shows no notice.
void PenguinMultiplayerLobby::CheckVersionPlayers() {
    if (!joinLobby) {
        engine::LogInfo("Lobby data or app version not found.");
        return;
    }
    auto version = joinLobby->data.find(APP_VERSION);
    if (version == joinLobby->data.end()) {
        engine::LogInfo("Lobby data or app version not found.");
        return;
    }
    const std::string hostVersion = version->second.value;
    if (hostVersion == applicationVersion) return;
    engine::LogInfo("App version mismatch: Lobby version " + hostVersion + ", Current version " + applicationVersion);
    Notice* notice = Notice::Instance.get();
    if (!notice) {
        engine::LogWarning("Notice is missing - the version mismatch is not shown");
        return;
    }
    // The callback runs later, perhaps when this object is gone, so it captures a Ref and tests it
    // instead of keeping a bare this pointer.
    engine::Ref<PenguinMultiplayerLobby> self(this);
    notice->Show("Notice!",
                 "Your app version does not match the host. \n\n Host: v" + hostVersion + ", yours: v" +
                     applicationVersion,
                 false, std::function<void()>([self] {
                     if (self) self->VersionMismatchExit();
                 }));
}

void PenguinMultiplayerLobby::VersionMismatchExit() {
    PenguinMultiplayerManager* roster = PenguinMultiplayerManager::Instance.get();
    // The id is read before LeaveLobby and before the roster is reset. Player index 1 is the
    // guest's slot; the 0 stands in for a missing roster and is not sent, as KickByClient sits
    // behind the same test.
    uint64_t guestClientId = roster ? roster->GetPenguinDataFromPlayerIndex(1).clientId : 0;
    LeaveLobby();
    // The removal is a server procedure: sent before the shutdown, which flushes it to the host;
    // sent after, it would go nowhere and leave this player's record in the host's roster.
    if (roster) roster->KickByClient(guestClientId);
    if (net::NetworkManager* nm = net::NetworkManager::Singleton()) nm->Shutdown();
    if (roster) {
        roster->onLobbyActiveted = false;
        roster->UnsubscribeCallback();
        roster->penguinSpawners.clear();
    } else {
        engine::LogWarning("PenguinMultiplayerManager is missing - roster not reset");
    }
    UnsubcribeOnLobbyChanged();
    if (LobbyUI* ui = LobbyUI::Instance.get())
        ui->ShowUI(false);
    else
        engine::LogWarning("LobbyUI is missing - lobby panel not hidden");
    Loader::Load(Loader::Scene::Menu);
}
