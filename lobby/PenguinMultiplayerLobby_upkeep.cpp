// The per-frame upkeep: heartbeat, the rate-limited player data write with its queued slot, the
// change events, the lobby player data of the slots and the connection icons.
#include <algorithm>
#include <exception>

#include "coop/PenguinMultiplayerManager.h"
#include "coop/PenguinStatus.h"
#include "coop/peer_input.h"
#include "core/GameMode.h"
#include "core/Notice.h"
#include "lobby/LobbyManager.h"
#include "lobby/LobbyMessageUI.h"
#include "lobby/LobbyUI.h"
#include "lobby/PenguinMultiplayerLobby.h"
#include "lobby/lobby_session_util.h"
#include "platform/net/network_manager.h"
#include "platform/online/reasons.h"
#include "platform/ui/image.h"

// The relay and status ticks run only while the menu is the active scene. The queued write, the
// relay follow-up and the heartbeat run in every scene, so a hosted lobby keeps beating outside
// the menu.
void PenguinMultiplayerLobby::Update() {
    if (Instance.get() != this) return;  // a duplicate waiting for its destruction
    if (lobbysession::InMenu()) {
        RelayLifetimeTick();
        StatusTick();
    }
    // The queued pair goes out once no earlier write is unanswered and the cooldown has run out.
    // UpdatePlayerLobbyData tests the same cooldown, so sending sooner would only queue the pair
    // again.
    if (pendingPlayerDataUpdate && playerDataWritesInFlight_ == 0 &&
        engine::Time::timeAsDouble() >= lastPlayerDataUpdateTime + PLAYER_DATA_UPDATE_COOLDOWN) {
        // The pair is copied and the slot stays filled. UpdatePlayerLobbyData empties it only
        // after the service has accepted that same pair, so a failed write is tried again after
        // the next cooldown.
        auto [name, skin] = *pendingPlayerDataUpdate;
        engine::LogInfo(
            engine::Format("[UpdatePlayerLobbyData] Sending queued update - Name: {0}, Skin: {1}", name, skin));
        UpdatePlayerLobbyData(name, skin);
    }
    FollowPublishedRelayCode();
    HandleHeartBeat();
}

// Second half of the relay follow-up: OnLobbyChangedEvent raises relayCodeCheckDue_ and Update
// acts on it through this method. Lobby, role and code are read afresh, because each may have
// changed since the event.
void PenguinMultiplayerLobby::FollowPublishedRelayCode() {
    if (!relayCodeCheckDue_) return;
    // Lowered before the tests, so a raised flag leads to one check, even when a test below ends
    // it early.
    relayCodeCheckDue_ = false;
    if (!joinLobby || IsLobbyHost()) return;
    auto relay = joinLobby->data.find(LOBBY_RELAY_KEYNAME);
    if (relay == joinLobby->data.end()) return;
    if (relay->second.value != currentRelayCode) ClientMenyesuaikanDenganCurrentRelayCode(relay->second.value);
}

// Counts down by frame time and works about once a second. The timer is set back to 1 rather than
// increased by 1, so a single 3-second frame gives one tick, not three in a row.
void PenguinMultiplayerLobby::StatusTick() {
    timerUpdateStatusConnection -= engine::Time::deltaTime();
    if (timerUpdateStatusConnection > 0) return;
    timerUpdateStatusConnection = 1;
    if (joinLobby) {
        if (LobbyManager* room = LobbyManager::Instance.get()) {
            // One player gives true, two give false. Finding the panel also re-arms the warning
            // for its next absence.
            room->UIRoom(joinLobby->players.size() < 2);
            roomPanelMissingLogged_ = false;
        } else if (!roomPanelMissingLogged_) {
            // Once per absence: this tick runs every second.
            engine::LogWarning("LobbyManager is missing - room panel not updated");
            roomPanelMissingLogged_ = true;
        }
    }
    // Both branches end in UpdatePenguin2DStatusNetwork. The split keeps
    // RefreshAllPlayerConnectionStatus from logging its "not listening" warning every second while
    // no network runs.
    net::NetworkManager* nm = net::NetworkManager::Singleton();
    if (nm && nm->IsListening())
        RefreshAllPlayerConnectionStatus();
    else
        UpdatePenguin2DStatusNetwork();
    // A deferred reconnection starts here once no refresh is running. Both flags are cleared
    // before ReconnectRelay, so the next tick does not start a second one. As StatusTick runs only
    // in the menu, the reconnection waits for the menu too.
    if (onApplicationPause && needRefreshRelay && !isRefreshingRelay) {
        onApplicationPause = false;
        needRefreshRelay = false;
        engine::LogInfo(engine::Format("Resuming deferred reconnection - IsHost: {0}", IsLobbyHost()));
        ReconnectRelay();
    }
}

// An early return leaves the timer where it stood. HeartbeatFlow is not awaited, so the frame goes
// on while the request is out.
void PenguinMultiplayerLobby::HandleHeartBeat() {
    if (!joinLobby || !IsLobbyHost()) return;
    // A guest the service made host after the host left keeps no lobby alive it did not ask for.
    if (!hostRole_ || phase == LobbyPhase::Leaving || phase == LobbyPhase::None) return;
    heartbeatTimer -= engine::Time::deltaTime();
    if (heartbeatTimer > 0) return;
    heartbeatTimer = maxHeartBeat;
    HeartbeatFlow(joinLobby->id);
}

// The id is taken by value so that it lives in the coroutine across the await, when joinLobby may
// already hold another lobby or none. The epoch noted at the start tells whether the answer still
// belongs to the same session.
engine::Task<> PenguinMultiplayerLobby::HeartbeatFlow(std::string lobbyId) {
    // Shows after the await whether this object still exists. It has to be tested before Current
    // or any member is touched.
    engine::Ref<PenguinMultiplayerLobby> self(this);
    const uint64_t epoch = sessionEpoch_;
    auto sent = co_await Online().SendHeartbeat(lobbyId);
    // The answer for a lobby left meanwhile does not matter any more.
    if (sent || !self || !Current(epoch)) co_return;
    const online::ServiceError& e = sent.error();
    engine::LogError("Heartbeat failed: " + online::Describe(e));
    // The service no longer knows the hosted lobby: make it anew rather than beat a dead one.
    if (e.service == online::ServiceKind::Lobby && e.reason == online::kLobbyNotFound &&
        joinLobby && joinLobby->id == lobbyId)
        OnKickedFromLobby();
}

// Handles the loss of the lobby record in one of three ways. A host reconnects the relay, a guest
// still linked to the host drops the record and lets AwaitHostWord watch the link, and a guest
// without a link ends the room with a notice.
void PenguinMultiplayerLobby::OnKickedFromLobby() {
    if (phase == LobbyPhase::None || phase == LobbyPhase::Leaving || !joinLobby) return;
    if (hostRole_) {
        engine::LogWarning("[LobbyLifecycle] The hosted lobby is gone at the service - recreating it");
        DropSubscription();
        StoreLobbyInfo();
        ReconnectRelay();
        return;
    }
    net::NetworkManager* nm = net::NetworkManager::Singleton();
    if (nm && nm->IsConnectedClient()) {
        // Still connected: the host's kick or close reaches this device over the network and
        // takes it to the menu; only the lobby record ends here.
        EndLobby("removed from the lobby", false);
        // The epoch is read after EndLobby, so the watch is bound to the one that holds once the
        // record has ended. A value taken earlier could fail the Current test on the first pass.
        AwaitHostWord(sessionEpoch_);
        return;
    }
    EndGuestRoom("the lobby is gone", true);
}

// Looks at everything anew after each delay. It stops quietly when the session or phase has moved
// on, or when the roster is gone or no longer active, and keeps waiting while the client is
// connected. Only a lost link with the roster still active makes it end the room itself.
engine::Task<> PenguinMultiplayerLobby::AwaitHostWord(uint64_t epoch) {
    engine::Ref<PenguinMultiplayerLobby> self(this);
    for (;;) {
        co_await engine::Delay(250);
        if (!self || !Current(epoch) || phase != LobbyPhase::None) co_return;
        PenguinMultiplayerManager* roster = PenguinMultiplayerManager::Instance.get();
        if (!roster || !roster->onLobbyActiveted) co_return;  // the host's word came
        net::NetworkManager* nm = net::NetworkManager::Singleton();
        if (nm && nm->IsConnectedClient()) continue;
        EndGuestRoom("the link to the host is gone", false);
        co_return;
    }
}

// The notice flag picks the ending. True means the room vanished and shows the notice box; false
// means the host left, shows the host panel and also removes this player at the service. Both put
// the game back to single player and show the lobby screen.
void PenguinMultiplayerLobby::EndGuestRoom(const std::string& why, bool notice) {
    // Copied first, since the id is still needed after EndLobby. It is empty when no lobby was
    // held, and the removal is then skipped.
    std::string lobbyId = joinLobby ? joinLobby->id : std::string();
    bool hostLeft = !notice;
    EndLobby(why, true);
    // A host that left leaves this guest alone in the lobby: leave too, so the service ends it.
    if (hostLeft && !lobbyId.empty()) RemoveSelfAtService(lobbyId);
    if (GameMode* mode = GameMode::gameMode()) mode->playerType = GameMode::PlayerType::single;
    if (LobbyUI* screen = LobbyUI::Instance.get()) {
        screen->SingleOrMultiPenguin(false);
        screen->ShowUI(true);
    }
    if (hostLeft) {
        if (HostDisconnectUI* panel = HostDisconnectUI::Instance.get()) panel->ShowHostGone();
    } else if (Notice* box = Notice::Instance.get()) {
        box->Show("Notice!", "The room is no longer available.", false, std::string());
    } else {
        engine::LogWarning("Notice is missing - the lost room is not shown");
    }
}

// Uses no member after the await, so it needs neither a self reference nor an epoch test. A
// failure is only logged, because the local side has already ended the lobby.
engine::Task<> PenguinMultiplayerLobby::RemoveSelfAtService(std::string lobbyId) {
    online::OnlineServices& online = Online();
    std::string me = online.PlayerId();
    auto removed = co_await online.RemovePlayer(lobbyId, me);
    if (!removed) engine::LogWarning("Error leaving lobby: " + online::Describe(removed.error()));
}

// False does not always mean the pair is lost: a rate-limited pair waits in the slot for Update,
// and a failed read-back gives false although the service accepted the write.
engine::Task<bool> PenguinMultiplayerLobby::UpdatePlayerLobbyData(std::string playerName, int skinId) {
    if (!joinLobby) {
        engine::LogWarning("[UpdatePlayerLobbyData] No lobby to update");
        co_return false;
    }
    double now = engine::Time::timeAsDouble();
    double elapsed = now - lastPlayerDataUpdateTime;
    if (elapsed < PLAYER_DATA_UPDATE_COOLDOWN) {
        engine::LogInfo(engine::Format("[UpdatePlayerLobbyData] Rate limited - queuing update (wait {0}s)",
                                       lobbysession::Fixed1(PLAYER_DATA_UPDATE_COOLDOWN - elapsed)));
        // There is one slot, and a newer call replaces the waiting pair. A burst of changes thus
        // ends in one write with the last values.
        pendingPlayerDataUpdate = std::make_pair(playerName, skinId);
        co_return false;
    }
    // Stamped before the request, so the cooldown counts from the start of the attempt and a
    // failed write uses it up as well.
    lastPlayerDataUpdateTime = now;
    engine::Ref<PenguinMultiplayerLobby> self(this);
    const uint64_t epoch = sessionEpoch_;
    online::OnlineServices& online = Online();
    std::string lobbyId = joinLobby->id;
    std::string me = online.PlayerId();
    online::DataPatch data;
    data[PLAYER_NAME_KEY] = lobbysession::Member(playerName);
    data[PLAYER_SKIN_KEY] = lobbysession::Member(std::to_string(skinId));
    // Update holds the queued pair back while this is above zero. It is lowered right after the
    // answer, ahead of the returns for a changed session or a failed write, which would otherwise
    // leave the queue blocked.
    ++playerDataWritesInFlight_;
    auto written = co_await online.UpdatePlayerData(lobbyId, me, data);
    if (!self) co_return false;
    --playerDataWritesInFlight_;
    // A lobby left meanwhile must not come back with the read below.
    if (!Current(epoch)) co_return static_cast<bool>(written);
    if (!written) {
        engine::LogError("[UpdatePlayerLobbyData] Failed to update player data: " + online::Describe(written.error()));
        co_return false;
    }
    // A pair queued while this write was on its way is newer than what was written: it stays.
    if (pendingPlayerDataUpdate && *pendingPlayerDataUpdate == std::make_pair(playerName, skinId))
        pendingPlayerDataUpdate.reset();
    engine::LogInfo(engine::Format("[UpdatePlayerLobbyData] Updated lobby data - Name: {0}, Skin: {1}", playerName,
                                   skinId));
    // Reading the lobby back brings the new values into joinLobby. This is a second await, so the
    // object and the epoch are tested once more before anything is stored.
    auto fresh = co_await online.GetLobby(lobbyId);
    if (!self) co_return false;
    if (!Current(epoch)) co_return true;
    if (!fresh) {
        engine::LogError("[UpdatePlayerLobbyData] Failed to update player data: " + online::Describe(fresh.error()));
        co_return false;
    }
    joinLobby = fresh.value();
    co_return true;
}

// Looks a profile up by position, from 0 to count - 1: with two players, index 2 is refused. A
// skin value that is not a whole number counts as missing, just like an absent key.
std::optional<PlayerLobbyData> PenguinMultiplayerLobby::GetPlayerLobbyData(int lobbyIndex) const {
    if (!joinLobby) {
        engine::LogWarning("[GetPlayerLobbyData] No lobby available");
        return std::nullopt;
    }
    int count = static_cast<int>(joinLobby->players.size());
    if (lobbyIndex < 0 || lobbyIndex >= count) {
        engine::LogWarning(
            engine::Format("[GetPlayerLobbyData] PlayerIndex {0} out of range (count: {1})", lobbyIndex, count));
        return std::nullopt;
    }
    const online::LobbyPlayer& player = joinLobby->players[static_cast<size_t>(lobbyIndex)];
    auto name = player.data.find(PLAYER_NAME_KEY);
    auto skin = player.data.find(PLAYER_SKIN_KEY);
    int skinIndex = 0;
    if (name == player.data.end() || skin == player.data.end() ||
        !lobbysession::ParseInt(skin->second.value, skinIndex)) {
        engine::LogWarning(engine::Format("[GetPlayerLobbyData] Player {0} missing profile data", lobbyIndex));
        return std::nullopt;
    }
    // Another player wrote these: bounded here so every screen shows them safely.
    return PlayerLobbyData{CleanPlayerName(name->second.value), ClampSkinIndex(skinIndex), player.id};
}

// Ignored until the roster marks the lobby active. The changes are applied to the local copy
// first, because the slot ids and the relay lookup below read from it.
void PenguinMultiplayerLobby::OnLobbyChangedEvent(const online::LobbyChanges& changes) {
    PenguinMultiplayerManager* roster = PenguinMultiplayerManager::Instance.get();
    if (!roster || !roster->onLobbyActiveted) return;
    if (!joinLobby) return;
    changes.ApplyToLobby(*joinLobby);
    if (!joinLobby->players.empty()) player1Id = joinLobby->players[0].id;
    if (joinLobby->players.size() >= 2) player2Id = joinLobby->players[1].id;
    if (!hostRole_ && IsLobbyHost()) {
        // The service handed this guest the host role: the host has left the room.
        EndGuestRoom("the host left the lobby", false);
        return;
    }

    LobbyUI* screen = LobbyUI::Instance.get();
    if (!screen) return;
    for (engine::GameObject* slot : {screen->penguin1.get(), screen->penguin2.get()})
        if (slot)
            if (PenguinStatus* status = slot->GetComponent<PenguinStatus>()) status->UpdatePenguinVisual2d();
    UpdatePenguin2DStatusNetwork();

    if (IsLobbyHost()) return;
    if (!changes.LobbyDataChanged() || !joinLobby) return;
    auto relay = joinLobby->data.find(LOBBY_RELAY_KEYNAME);
    if (relay == joinLobby->data.end()) return;
    // Only marks the check as due; the switch to the new code happens from Update, not inside the
    // event.
    if (relay->second.value != currentRelayCode) relayCodeCheckDue_ = true;
}

// Adds or overwrites entries and removes none, so a player who has left can still be in the map.
// Entries without a player id are skipped, as they would all share the empty key.
void PenguinMultiplayerLobby::UpdatePlayerIdToClientIdMapping() {
    PenguinMultiplayerManager* roster = PenguinMultiplayerManager::Instance.get();
    if (!roster) return;
    for (int i = 0; i < roster->penguinDataNetworkList.Count(); ++i) {
        const PenguinData& entry = roster->penguinDataNetworkList[i];
        std::string playerId = entry.playerId.ToString();
        if (!playerId.empty()) playerIdToClientId[playerId] = entry.clientId;
    }
}

void PenguinMultiplayerLobby::UpdatePenguin2DStatusNetwork() {
    PenguinMultiplayerManager* roster = PenguinMultiplayerManager::Instance.get();
    if (!roster || !roster->onLobbyActiveted) return;
    LobbyUI* screen = LobbyUI::Instance.get();
    if (!screen) return;
    net::NetworkManager* nm = net::NetworkManager::Singleton();
    if (!nm) {
        engine::LogWarning("[UpdatePenguin2DStatusNetwork] NetworkManager is missing");
        return;
    }
    UpdatePlayerIdToClientIdMapping();
    const std::vector<uint64_t>& connected = nm->ConnectedClientsIds();
    // A player counts as connected when the id maps to a client id and that client is in the
    // connected list. If player "a" maps to client 1 and client 1 has dropped, the map still holds
    // the pair but the list does not, so the icon shows disconnected.
    auto isConnected = [&](const std::string& playerId) {
        if (playerId.empty()) return false;
        auto it = playerIdToClientId.find(playerId);
        return it != playerIdToClientId.end() &&
               std::find(connected.begin(), connected.end(), it->second) != connected.end();
    };
    const std::pair<engine::GameObject*, bool> slots[] = {{screen->penguin1.get(), isConnected(player1Id)},
                                                          {screen->penguin2.get(), isConnected(player2Id)}};
    for (const auto& [slot, online] : slots) {
        if (!slot) continue;
        PenguinStatus* status = slot->GetComponent<PenguinStatus>();
        if (!status || !status->statusNetwork) continue;
        status->statusNetwork->setSprite(online ? status->wifiConnected : status->wifiDisconnect);
    }
}

void PenguinMultiplayerLobby::RefreshAllPlayerConnectionStatus() {
    net::NetworkManager* nm = net::NetworkManager::Singleton();
    if (!nm || !nm->IsListening()) {
        engine::LogWarning("[RefreshAllPlayerConnectionStatus] NetworkManager is missing or not listening");
        return;
    }
    UpdatePenguin2DStatusNetwork();
}
