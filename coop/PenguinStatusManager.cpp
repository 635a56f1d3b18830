/*
 * Tracks who is ready in an online room and turns that into a mode choice or the end of the room.
 * A request passes Guarded, travels to the server, is stored in playerReadyDictionary there and
 * comes back to the peers as an echo; each echo updates the local copy and then raises
 * OnReadyChanged. Once two or more clients are connected and all are ready, the server opens the
 * mode panel, whose buttons start the network scenes or open the adventure menu. Two further
 * messages close the room or kick the guest, and both send the leaving peers through LeaveToMenu.
 */
#include "coop/PenguinStatusManager.h"

#include "coop/PenguinMultiplayerManager.h"
#include "core/GameControl.h"
#include "core/GameMode.h"
#include "core/Loader.h"
#include "core/Notice.h"
#include "frontend/CanvasManager.h"
#include "lobby/LobbyUI.h"
#include "lobby/PenguinMultiplayerLobby.h"
#include "platform/net/network_manager.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/tweens.h"

using engine::Format;

engine::Instance<PenguinStatusManager> PenguinStatusManager::Instance;

// Handlers are bound per object at construction, so they exist before the network spawn. Each
// template list must agree in type and order with the matching CallServerRpc or CallClientRpc
// below.
PenguinStatusManager::PenguinStatusManager() {
    // The ready procedures act on the record of the client that sent them.
    OnServerRpc<>(kSetPlayerReadyServerRpc, [this](const net::RpcParams& p) { OnReadyServer(p.Receive.SenderClientId); });
    OnServerRpc<>(kSetPlayerUnreadyServerRpc,
                  [this](const net::RpcParams& p) { OnUnreadyServer(p.Receive.SenderClientId); });
    OnClientRpc<uint64_t>(kSetPlayerReadyClientRpc, [this](const net::RpcParams&, uint64_t id) { OnReadyEcho(id); });
    OnClientRpc<uint64_t>(kSetPlayerUnreadyClientRpc,
                          [this](const net::RpcParams&, uint64_t id) { OnUnreadyEcho(id); });
    OnClientRpc<uint64_t, uint64_t, bool>(
        kTransferReadyStatusClientRpc,
        [this](const net::RpcParams&, uint64_t oldId, uint64_t newId, bool wasReady) { OnTransferEcho(oldId, newId, wasReady); });
    OnClientRpc<>(kLobbyTutupClientRpc, [this](const net::RpcParams&) { OnLobbyTutup(); });
    OnClientRpc<>(kDiKickSamaHostClientRpc, [this](const net::RpcParams&) { OnDiKickSamaHost(); });
}

void PenguinStatusManager::Awake() {
    Instance = this;
    playerReadyDictionary.clear();
    // The buttons may outlive this manager, so their handlers hold a reference that is tested on
    // each click.
    engine::Ref<PenguinStatusManager> self(this);
    if (endlessMode) endlessMode->onClick.AddListener([self] { if (self) self->ChooseEndless(); });
    if (versusMode) versusMode->onClick.AddListener([self] { if (self) self->ChooseVersus(); });
    if (adventureMode) adventureMode->onClick.AddListener([self] { if (self) self->ChooseAdventure(); });
}

void PenguinStatusManager::OnDestroy() {
    // Covers a manager destroyed without a despawn; the flag stops a second removal when
    // OnNetworkDespawn has already done it.
    if (listeningDisconnects_)
        if (net::NetworkManager* nm = Manager()) nm->OnClientDisconnectCallback.Remove(disconnectListener_);
    listeningDisconnects_ = false;
    // Cleared only while it still points here, so a successor that registered itself in its Awake
    // is not lost.
    if (Instance == this) Instance = nullptr;
}

void PenguinStatusManager::OnNetworkSpawn() {
    // Guests stop here: the server alone watches for disconnects, and a guest's dictionary was
    // emptied in Awake.
    if (!IsServer()) return;
    playerReadyDictionary.clear();
    engine::LogInfo("PenguinStatusManager spawned - Ready dictionary cleared");
    net::NetworkManager* nm = Manager();
    if (!nm || listeningDisconnects_) return;
    engine::Ref<PenguinStatusManager> self(this);
    disconnectListener_ = nm->OnClientDisconnectCallback.Add([self](uint64_t clientId) {
        if (!self) return;
        auto it = self->playerReadyDictionary.find(clientId);
        if (it == self->playerReadyDictionary.end()) return;
        engine::LogInfo(Format("Client {0} disconnected - removing from ready dictionary", clientId));
        self->playerReadyDictionary.erase(it);
    });
    listeningDisconnects_ = true;
}

void PenguinStatusManager::OnNetworkDespawn() {
    if (!listeningDisconnects_) return;
    if (net::NetworkManager* nm = Manager()) nm->OnClientDisconnectCallback.Remove(disconnectListener_);
    listeningDisconnects_ = false;
}

// ---------------------------------------------------------------- requests

bool PenguinStatusManager::Guarded(Refusal& why) const {
    // The tests run from the network manager inwards: it exists, it listens, the client is
    // connected, this object is spawned. The first failure fills why and ends the checks; on
    // success why is left as it came.
    net::NetworkManager* nm = Manager();
    if (!nm) {
        why = {"Not Connected", "Please wait for connection to establish...", "NetworkManager is null"};
        return false;
    }
    if (!nm->IsListening()) {
        why = {"Not Connected", "NetworkManager not active. Please rejoin the lobby.", "NetworkManager is not listening"};
        return false;
    }
    if (!nm->IsConnectedClient()) {
        why = {"Not Connected", "Not connected to server. Please wait...", "client is not connected"};
        return false;
    }
    if (!IsSpawned()) {
        why = {"Not Ready", "System not initialized. Please wait a moment and try again.",
               "PenguinStatusManager is not spawned"};
        return false;
    }
    return true;
}

void PenguinStatusManager::SetPlayerReady() {
    Refusal why;
    if (!Guarded(why)) {
        engine::LogError("Cannot set player ready: " + why.condition);
        if (Notice* notice = Notice::Instance.get()) notice->Show(why.title, why.text, false, "");
        return;
    }
    engine::LogInfo(Format("Setting player ready - ClientId: {0}, IsSpawned: {1}", Manager()->LocalClientId(), IsSpawned()));
    // Nothing is stored here; the server's handler records the state and its echo updates the
    // peers.
    SetPlayerReadyServerRpc();
}

void PenguinStatusManager::SetPlayerUnready() {
    Refusal why;
    if (!Guarded(why)) {
        engine::LogError("Cannot set player unready: " + why.condition);
        return;
    }
    engine::LogInfo(Format("Setting player unready - ClientId: {0}, IsSpawned: {1}", Manager()->LocalClientId(), IsSpawned()));
    SetPlayerUnreadyServerRpc();
}

bool PenguinStatusManager::IsPlayerReady(uint64_t clientId) const {
    // find adds no entry for an unknown id, as operator[] would; an unknown id and a stored false
    // both mean not ready.
    auto it = playerReadyDictionary.find(clientId);
    return it != playerReadyDictionary.end() && it->second;
}

void PenguinStatusManager::SetPlayerReadyServerRpc() { CallServerRpc(kSetPlayerReadyServerRpc); }
void PenguinStatusManager::SetPlayerUnreadyServerRpc() { CallServerRpc(kSetPlayerUnreadyServerRpc); }
void PenguinStatusManager::SetPlayerReadyClientRpc(uint64_t clientId) { CallClientRpc(kSetPlayerReadyClientRpc, clientId); }
void PenguinStatusManager::SetPlayerUnreadyClientRpc(uint64_t clientId) {
    CallClientRpc(kSetPlayerUnreadyClientRpc, clientId);
}
void PenguinStatusManager::TransferReadyStatusClientRpc(uint64_t oldClientId, uint64_t newClientId, bool wasReady) {
    CallClientRpc(kTransferReadyStatusClientRpc, oldClientId, newClientId, wasReady);
}
void PenguinStatusManager::LobbyTutupClientRpc() { CallClientRpc(kLobbyTutupClientRpc); }
void PenguinStatusManager::DiKickSamaHostClientRpc() { CallClientRpc(kDiKickSamaHostClientRpc); }

// ---------------------------------------------------------------- server side

void PenguinStatusManager::OnReadyServer(uint64_t sender) {
    net::NetworkManager* nm = Manager();
    if (!nm || !nm->IsListening()) {
        engine::LogError("SetPlayerReadyServerRpc dropped: the network is not listening");
        return;
    }
    engine::LogInfo(Format("[Server] Received ready request from client {0}", sender));
    // Stored before the check below, so the sender counts as ready in its own round. With clients
    // 0 and 1 connected and 0 ready earlier, the request of 1 makes both true and opens the panel.
    playerReadyDictionary[sender] = true;
    engine::LogInfo(Format("[Server] Client {0} is now ready. Total players: {1}", sender, nm->ConnectedClientsIds().size()));
    SetPlayerReadyClientRpc(sender);

    bool allReady = true;
    for (uint64_t id : nm->ConnectedClientsIds()) {
        if (!IsPlayerReady(id)) {
            engine::LogInfo(Format("[Server] Client {0} is not ready yet", id));
            allReady = false;
            break;
        }
    }
    // The size test comes first because a host alone in the room is trivially all ready once it
    // has sent its request.
    if (nm->ConnectedClientsIds().size() < 2) {
        engine::LogInfo("[Server] Waiting for second player...");
    } else if (allReady) {
        engine::LogInfo("[Server] All clients ready - showing mode selection panel");
        // Only the server's peer shows the panel, so the mode is chosen there.
        ShowModePanel();
    }
}

void PenguinStatusManager::OnUnreadyServer(uint64_t sender) {
    net::NetworkManager* nm = Manager();
    if (!nm || !nm->IsListening()) {
        engine::LogError("SetPlayerUnreadyServerRpc dropped: the network is not listening");
        return;
    }
    engine::LogInfo(Format("[Server] Received unready request from client {0}", sender));
    playerReadyDictionary[sender] = false;
    SetPlayerUnreadyClientRpc(sender);
}

void PenguinStatusManager::ShowModePanel() {
    ui::CanvasGroup* panel = ChooseModePanel.get();
    if (!panel) return;
    // Only the opacity is faded; the panel takes clicks at once, while still fading in.
    ui::DOFade(panel, 1, kPanelFadeSeconds);
    panel->setInteractable(true);
    panel->setBlocksRaycasts(true);
}

// Moves a player's ready state to a new client id. With 1 stored as true and new id 2, the
// dictionary ends with 2 as true and no entry for 1. An unknown old id changes and sends nothing.
void PenguinStatusManager::TransferReadyStatus(uint64_t oldClientId, uint64_t newClientId) {
    if (!IsServer()) return;
    auto it = playerReadyDictionary.find(oldClientId);
    if (it == playerReadyDictionary.end()) return;
    // Copied out first, as erase invalidates the iterator.
    bool wasReady = it->second;
    playerReadyDictionary.erase(it);
    playerReadyDictionary[newClientId] = wasReady;
    engine::LogInfo(Format("[PenguinStatusManager] Transferred ready status from client {0} to {1}: {2}", oldClientId,
                           newClientId, wasReady));
    TransferReadyStatusClientRpc(oldClientId, newClientId, wasReady);
}

// ---------------------------------------------------------------- echoes

void PenguinStatusManager::OnReadyEcho(uint64_t clientId) {
    net::NetworkManager* nm = Manager();
    if (!nm || !nm->IsListening()) {
        engine::LogError("SetPlayerReadyClientRpc dropped: the network is not listening");
        return;
    }
    // On the host this repeats what OnReadyServer stored in the same dictionary. The write must
    // come before the event, whose listeners read IsPlayerReady.
    playerReadyDictionary[clientId] = true;
    engine::LogInfo(Format("[Client] Client {0} is ready (LocalClientId: {1})", clientId, nm->LocalClientId()));
    OnReadyChanged.Invoke();
}

void PenguinStatusManager::OnUnreadyEcho(uint64_t clientId) {
    net::NetworkManager* nm = Manager();
    if (!nm || !nm->IsListening()) {
        engine::LogError("SetPlayerUnreadyClientRpc dropped: the network is not listening");
        return;
    }
    playerReadyDictionary[clientId] = false;
    engine::LogInfo(Format("[Client] Client {0} is unready (LocalClientId: {1})", clientId, nm->LocalClientId()));
    OnReadyChanged.Invoke();
}

void PenguinStatusManager::OnTransferEcho(uint64_t oldClientId, uint64_t newClientId, bool wasReady) {
    net::NetworkManager* nm = Manager();
    if (!nm || !nm->IsListening()) {
        engine::LogError("TransferReadyStatusClientRpc dropped: the network is not listening");
        return;
    }
    // Erasing first matters when both ids are equal: the entry is removed and then written back
    // instead of being lost. On the host the server side has made the same move already.
    playerReadyDictionary.erase(oldClientId);
    playerReadyDictionary[newClientId] = wasReady;
    engine::LogInfo(Format("[Client] Transferred ready status from client {0} to {1}: {2}", oldClientId, newClientId, wasReady));
    OnReadyChanged.Invoke();
}

// ---------------------------------------------------------------- mode choice

void PenguinStatusManager::ChooseEndless() {
    // Flag and game type are set before the load starts, so they are in place when the scene comes
    // up. Without a GameMode the scene is still loaded and the type is left alone.
    GameControl::replaying = true;
    if (GameMode* mode = GameMode::gameMode()) mode->gameType = GameMode::GameType::endless;
    Loader::LoadNetworkScene(Loader::Scene::Multiplayer);
}

void PenguinStatusManager::ChooseVersus() {
    GameControl::replaying = true;
    if (GameMode* mode = GameMode::gameMode()) mode->gameType = GameMode::GameType::versus;
    Loader::LoadNetworkScene(Loader::Scene::Versus);
}

void PenguinStatusManager::ChooseAdventure() {
    // Starts no scene: it just opens the adventure menu. LoadAdventureScene is the method that
    // loads a level.
    if (CanvasManager* menu = CanvasManager::instance.get()) menu->ShowHideAdventureMode(true);
    else engine::LogWarning("PenguinStatusManager: no menu controller to open the adventure levels");
}

void PenguinStatusManager::LoadAdventureScene(const std::string& scene) {
    GameControl::replaying = true;
    if (GameMode* mode = GameMode::gameMode()) mode->gameType = GameMode::GameType::adventure;
    net::NetworkManager* nm = Manager();
    // A listening session loads through the network loader; without one the level opens as a plain
    // local scene.
    if (nm && nm->IsListening()) Loader::LoadNetworkScene(scene);
    else engine::SceneManager::LoadScene(scene);
}

// ---------------------------------------------------------------- endings

namespace {

const char* Flag(bool b) { return b ? "True" : "False"; }

// Forget the session on this peer: the lobby flag, the roster's callbacks and the spawners.
void DropSession(PenguinMultiplayerManager* roster) {
    if (!roster) return;
    roster->onLobbyActiveted = false;
    roster->UnsubscribeCallback();
    roster->penguinSpawners.clear();
}

}  // namespace

// Ends the room on each peer that receives the closing message, host included. Callbacks are
// unsubscribed before the roster is cleared and the network shut down, so they do not react to the
// teardown.
void PenguinStatusManager::OnLobbyTutup() {
    PenguinMultiplayerManager* roster = PenguinMultiplayerManager::Instance.get();
    engine::LogInfo(std::string("onLobbyActiveted before | ") + Flag(roster && roster->onLobbyActiveted));
    if (roster) {
        roster->onLobbyActiveted = false;
        roster->UnsubscribeCallback();
        // Only the server writes the roster; a guest's copy is emptied by the shutdown.
        if (IsServer()) roster->penguinDataNetworkList.Clear();
        roster->penguinSpawners.clear();
    }
    // The host deletes the lobby; a guest's record of it ends here.
    if (!IsServer())
        if (PenguinMultiplayerLobby* lobby = PenguinMultiplayerLobby::Instance.get())
            lobby->EndLobby("the host closed the lobby", false);
    if (LobbyUI* screen = LobbyUI::Instance.get()) screen->ShowUI(false);
    engine::LogInfo(std::string("onLobbyActiveted after | ") + Flag(roster && roster->onLobbyActiveted));
    LeaveToMenu();
    engine::LogInfo("Selesai refresh | server tutup lobby | ");
}

void PenguinStatusManager::OnDiKickSamaHost() {
    engine::LogInfo("DiKickSamaHostClientRpc called | clinet tutup lobby | ");
    PenguinMultiplayerManager* roster = PenguinMultiplayerManager::Instance.get();
    // One message, two roles: the host removes the guest and returns with its own session intact,
    // while a guest falls through and tears its session down.
    if (IsHost()) {
        engine::LogInfo("DiKickSamaHostClientRpc called | clinet tutup lobby | ishost");
        // The guest is the connected client of the roster, never a record that merely claims it.
        std::optional<PenguinData> guest = roster ? roster->ConnectedGuestRecord() : std::nullopt;
        // This also catches a missing roster, so roster is not null in the rest of the host
        // branch.
        if (!guest) {
            engine::LogWarning("DiKickSamaHostClientRpc: no guest in the roster to kick");
            return;
        }
        // An empty id (not arrived yet) lets the lobby layer kick the other member; the host's own
        // id is never the guest's.
        PenguinMultiplayerLobby* lobby = PenguinMultiplayerLobby::Instance.get();
        const std::string lobbyId = guest->playerId.ToString();
        // Take a host with id A: an empty id or B goes to KickPlayer, while A only brings the
        // warning.
        if (lobby && (lobbyId.empty() || lobbyId != lobby->player1Id))
            lobby->KickPlayer(lobbyId);
        else if (lobby)
            engine::LogWarning("DiKickSamaHostClientRpc: the guest's record names the host's lobby entry; not removed");
        // Runs after each of these outcomes, and without a lobby too: the network kick goes by
        // client id, not lobby id.
        roster->KickByHost(guest->clientId);
        return;
    }
    engine::LogInfo("DiKickSamaHostClientRpc called | clinet tutup lobby | !ishost");
    DropSession(roster);
    if (PenguinMultiplayerLobby* lobby = PenguinMultiplayerLobby::Instance.get()) {
        lobby->UnsubcribeOnLobbyChanged();
        // The host removed this player from the lobby: nothing of it may run on here.
        lobby->EndLobby("kicked by the host", false);
    }
    if (LobbyUI* screen = LobbyUI::Instance.get()) screen->ShowUI(false);
    LeaveToMenu();
}

// Common end of both closing paths. The network is shut down before the menu loads, and the menu
// loads even when no network manager is left.
void PenguinStatusManager::LeaveToMenu() {
    if (net::NetworkManager* nm = Manager()) nm->Shutdown();
    Loader::Load(Loader::Scene::Menu);
}
