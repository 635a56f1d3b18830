/*
 * Keeps the online roster on the server and fills it from connection events and procedure calls. A
 * start call picks a role and attaches that role's callbacks; a connection then adds a bare record
 * on the host, and the peers send their name, sign-in id and skin, which the handlers write into
 * the sender's record. Changes to the replicated list come back through the list-changed handler,
 * which raises the roster event and rebuilds the plain copy. A callback id of 0 means "not
 * attached", and the attach, detach and destroy steps all rely on that.
 */
#include "coop/PenguinMultiplayerManager.h"

#include <algorithm>
#include <exception>
#include <utility>

#include "coop/PenguinStatusManager.h"
#include "coop/peer_input.h"
#include "core/DATA.h"
#include "core/GameMode.h"
#include "lobby/LobbyUI.h"
#include "lobby/PenguinMultiplayerLobby.h"
#include "platform/net/network_manager.h"
#include "platform/online/online_services.h"
#include "platform/prefs/player_prefs.h"

using engine::Format;
using engine::LogError;
using engine::LogInfo;
using engine::LogWarning;

engine::Instance<PenguinMultiplayerManager> PenguinMultiplayerManager::Instance;

namespace {

// The signed-in player id of this engine's authentication service; empty before sign-in.
std::string SignedInPlayerId() {
    // Either lookup may give null; both cases end in the same empty id as a player who has not
    // signed in, which the server side treats as naming nobody.
    engine::Engine* e = engine::Engine::CurrentOrNull();
    online::OnlineServices* online = e ? e->FindService<online::OnlineServices>() : nullptr;
    return online ? online->PlayerId() : std::string();
}

// Read once per session start. The start methods keep the result, so a later change of the name in
// DATA does not reach the roster until the next start.
std::string LocalPlayerName() {
    if (DATA* data = DATA::instance.get()) return data->GetPlayerName();
    LogWarning("[PenguinMultiplayerManager] DATA is missing; the player name is empty");
    return {};
}

void ShowInSessionLook() {
    LobbyUI* lobbyUi = LobbyUI::Instance.get();
    if (!lobbyUi) {
        LogWarning(
            "[PenguinMultiplayerManager] LobbyUI is missing; the lobby screen is left as it is");
        return;
    }
    lobbyUi->SingleOrMultiPenguin(true);
    lobbyUi->ShowUI(false);
}

}  // namespace

PenguinMultiplayerManager::PenguinMultiplayerManager() {
    // The list name and the procedure ids are what peers match on, so changing one here breaks the
    // exchange with a peer that still has the old value.
    RegisterList(penguinDataNetworkList, "penguinDataNetworkList");
    OnServerRpc<std::string>(kSetPlayerNameServerRpc,
                             [this](const net::RpcParams& p, const std::string& name) {
                                 HandleSetPlayerName(p.Receive.SenderClientId, name);
                             });
    OnServerRpc<std::string>(kSetPlayerIdServerRpc,
                             [this](const net::RpcParams& p, const std::string& id) {
                                 HandleSetPlayerId(p.Receive.SenderClientId, id);
                             });
    OnServerRpc<int32_t>(kSetSkinServerRpc, [this](const net::RpcParams& p, int32_t skin) {
        HandleSetSkin(p.Receive.SenderClientId, skin);
    });
    // The one procedure whose payload carries a client id. It names the record to remove, and the
    // handler compares it with the sender before acting.
    OnServerRpc<uint64_t>(kRemovePlayerId_NetworkListServerRpc,
                          [this](const net::RpcParams& p, uint64_t clientId) {
                              HandleRemovePlayerId(p.Receive.SenderClientId, clientId);
                          });
}

// ---------------------------------------------------------------- lifecycle

void PenguinMultiplayerManager::Awake() {
    // A second copy leaves before it sets primary_ or attaches the list callback, so its own
    // OnDestroy finds nothing to detach and leaves the published Instance alone.
    if (Instance && Instance.get() != this) {
        engine::Destroy(gameObject());
        return;
    }
    Instance = this;
    primary_ = true;
    engine::DontDestroyOnLoad(gameObject());
    // Stays attached for the manager's whole life: teardowns never detach it.
    listChangedId_ = penguinDataNetworkList.OnListChanged.Add(
        [this](const net::NetworkListEvent<PenguinData>& change) {
            PenguinDataNetworkList_OnListChanged(change);
        });
}

void PenguinMultiplayerManager::OnDestroy() {
    // The network manager outlives this component; nothing of ours may stay on its callbacks.
    // It may already be gone when the engine itself shuts down, so it is looked up, not made.
    engine::Engine* e = engine::Engine::CurrentOrNull();
    if (net::NetworkManager* nm = e ? e->FindService<net::NetworkManager>() : nullptr) {
        for (int id : {hostConnectedId_, clientConnectedId_})
            if (id) nm->OnClientConnectedCallback.Remove(id);
        for (int id : {hostDisconnectId_, clientDisconnectId_, serverDisconnectId_})
            if (id) nm->OnClientDisconnectCallback.Remove(id);
        if (approvalId_) nm->ConnectionApprovalCallback.Remove(approvalId_);
    }
    approvalId_ = hostConnectedId_ = hostDisconnectId_ = clientConnectedId_ = clientDisconnectId_ =
        0;
    serverDisconnectId_ = 0;
    // The list is a member of this object, so this removal does not depend on the network manager
    // still being there.
    if (listChangedId_) penguinDataNetworkList.OnListChanged.Remove(listChangedId_);
    listChangedId_ = 0;
    // A duplicate has primary_ false, and the pointer comparison keeps this copy from clearing an
    // Instance that already names another manager.
    if (primary_ && Instance.get() == this) Instance = nullptr;
}

void PenguinMultiplayerManager::OnNetworkSpawn() {
    // A client got the whole roster silently with the spawn: bring the plain copy up to date.
    penguinDataNetworkListBayangan.clear();
    for (const PenguinData& d : penguinDataNetworkList)
        penguinDataNetworkListBayangan.push_back(
            {d.clientId, d.skinId, d.playerName.ToString(), d.playerId.ToString()});

    net::NetworkManager* nm = Manager();
    // The stored id doubles as the "already attached" mark: a later spawn finds it non-zero and
    // returns, so the handler is added once however often the object spawns.
    if (!nm || !IsServer() || serverDisconnectId_) return;
    // On the host a guest's disconnection is also reported as a failed join. Attached once; it
    // acts only while this peer serves, so a later client session does not hear it twice.
    serverDisconnectId_ = nm->OnClientDisconnectCallback.Add([this](uint64_t clientId) {
        if (IsServer()) NetworkManager_OnClientDis(clientId);
    });
}

// ---------------------------------------------------------------- sessions

void PenguinMultiplayerManager::StartHost() {
    // The order matters. The connect callback sends the name through GetPlayerName, so the name
    // has to be captured before the network starts, and the callbacks have to be attached before
    // it too, or an early approval request or connection would find no handler.
    playerNameHost = LocalPlayerName();
    onLobbyActiveted = true;
    startedAs_ = Role::Host;
    AttachHostCallbacks();
    net::NetworkManager* nm = Manager();
    if (!nm || !nm->StartHost())
        LogError("[PenguinMultiplayerManager] The network host could not be started");
    ShowInSessionLook();
}

// Keeps the same order as StartHost: name, role and callbacks are in place before the connection
// attempt, because NetworkManager_OnClientCon reads playerNameClient through SendOwnRecord.
void PenguinMultiplayerManager::StartClient() {
    playerNameClient = LocalPlayerName();
    OnTryingToJoinGame.Invoke();
    onLobbyActiveted = true;
    startedAs_ = Role::Client;
    AttachClientCallbacks();
    net::NetworkManager* nm = Manager();
    if (!nm || !nm->StartClient())
        LogError("[PenguinMultiplayerManager] The network client could not be started");
    ShowInSessionLook();
}

// While the network layer listens, its own role decides; once it has stopped, startedAs_ still
// tells which set was attached. With Role::None nothing is detached. The spawn-time disconnect
// handler and the list handler are not part of either set and stay attached.
void PenguinMultiplayerManager::UnsubscribeCallback() {
    net::NetworkManager* nm = Manager();
    Role role = startedAs_;
    if (nm && nm->IsListening()) role = nm->IsHost() ? Role::Host : Role::Client;
    if (role == Role::Host)
        DetachHostCallbacks();
    else if (role == Role::Client)
        DetachClientCallbacks();
}

// Each attachment replaces an earlier one of the same handler, so starting twice without a
// teardown in between never runs a callback twice.
void PenguinMultiplayerManager::AttachHostCallbacks() {
    net::NetworkManager* nm = Manager();
    if (!nm) return;
    DetachHostCallbacks();
    // The handlers capture this, so each returned id must be kept until the handler is removed;
    // losing one would leave a callback into a destroyed manager. OnDestroy removes whatever is
    // still attached.
    approvalId_ =
        nm->ConnectionApprovalCallback.Add([this](const net::ConnectionApprovalRequest& request,
                                                  net::ConnectionApprovalResponse& response) {
            PenguinMultiplayerManager_ConnectionApprovalCallback(request, response);
        });
    hostConnectedId_ = nm->OnClientConnectedCallback.Add(
        [this](uint64_t id) { NetworkManager_OnClientConnectedCallback(id); });
    // This handler deals only with the relay. On the host the failed-join event comes through
    // serverDisconnectId_, which is attached in OnNetworkSpawn.
    hostDisconnectId_ = nm->OnClientDisconnectCallback.Add(
        [this](uint64_t id) { NetworkManager_CheckPenguinStatus(id); });
}

void PenguinMultiplayerManager::AttachClientCallbacks() {
    net::NetworkManager* nm = Manager();
    if (!nm) return;
    DetachClientCallbacks();
    clientDisconnectId_ =
        nm->OnClientDisconnectCallback.Add([this](uint64_t id) { NetworkManager_OnClientDis(id); });
    clientConnectedId_ =
        nm->OnClientConnectedCallback.Add([this](uint64_t id) { NetworkManager_OnClientCon(id); });
}

void PenguinMultiplayerManager::DetachHostCallbacks() {
    net::NetworkManager* nm = Manager();
    if (nm) {
        if (approvalId_) nm->ConnectionApprovalCallback.Remove(approvalId_);
        if (hostConnectedId_) nm->OnClientConnectedCallback.Remove(hostConnectedId_);
        if (hostDisconnectId_) nm->OnClientDisconnectCallback.Remove(hostDisconnectId_);
    }
    // The ids return to 0 even without a network manager, so a later detach or OnDestroy does not
    // try to remove the same handler again.
    approvalId_ = hostConnectedId_ = hostDisconnectId_ = 0;
}

void PenguinMultiplayerManager::DetachClientCallbacks() {
    net::NetworkManager* nm = Manager();
    if (nm) {
        if (clientConnectedId_) nm->OnClientConnectedCallback.Remove(clientConnectedId_);
        if (clientDisconnectId_) nm->OnClientDisconnectCallback.Remove(clientDisconnectId_);
    }
    clientConnectedId_ = clientDisconnectId_ = 0;
}

// ---------------------------------------------------------------- connection callbacks

void PenguinMultiplayerManager::PenguinMultiplayerManager_ConnectionApprovalCallback(
    const net::ConnectionApprovalRequest& /*request*/, net::ConnectionApprovalResponse& response) {
    // The scene is tested before the head count, so a join outside kApprovalScene is refused with
    // kReasonStarted even when the game is also full. Having no active scene counts as the wrong
    // scene.
    engine::Scene* active = engine::SceneManager::GetActiveScene();
    if (!active || active->name() != kApprovalScene) {
        response.Approved = false;
        response.Reason = kReasonStarted;
        return;
    }
    net::NetworkManager* nm = Manager();
    // With MAX_PLAYERS at 2, one connected id gives 1 < 2 and the join is approved; two ids give 2
    // < 2, which is false, and the join is refused with kReasonFull.
    size_t connected = nm ? nm->ConnectedClientsIds().size() : 0;
    if (connected < static_cast<size_t>(MAX_PLAYERS)) {
        response.Approved = true;
        return;
    }
    response.Approved = false;
    response.Reason = kReasonFull;
}

// The order of the three calls matters. HandleSetSkin mirrors the local player's record into the
// lobby, and that mirror skips a record without a name, so the name goes first. On a reconnection
// the id step replaces the name and skin with the earlier ones, and the skin sent last then
// overwrites the restored skin.
void PenguinMultiplayerManager::SendOwnRecord() {
    int skin = prefs::PlayerPrefs::GetInt("currentChar", 0);
    LogInfo(Format("[PenguinMultiplayerManager] Current skin: {0}", skin));
    SetPlayerNameServerRpc(GetPlayerName());
    SetPlayerIdServerRpc(SignedInPlayerId());
    SetSkinServerRpc(skin);
}

namespace {
void MarkMultiplayer() {
    if (GameMode* mode = GameMode::gameMode())
        mode->playerType = GameMode::PlayerType::multiplayer;
    else
        LogWarning(
            "[PenguinMultiplayerManager] GameMode is missing; the player type is left as it is");
}
}  // namespace

void PenguinMultiplayerManager::NetworkManager_OnClientConnectedCallback(uint64_t clientId) {
    // The bare record has to be in the list before SendOwnRecord runs, because the handlers look
    // the sender up by client id and ignore an unknown one. A guest's record holds only its client
    // id until that guest's own calls arrive.
    PenguinData fresh;
    fresh.clientId = clientId;
    penguinDataNetworkList.Add(fresh);
    // On the host these run at once with the host as sender: every connection refreshes the
    // host's own record.
    SendOwnRecord();
    MarkMultiplayer();
    OnLobbySuccessCreated.Invoke();
}

void PenguinMultiplayerManager::NetworkManager_OnClientCon(uint64_t clientId) {
    // Only the server may write the list. On a plain client this branch is skipped and the record,
    // added by the host's callback, arrives through replication.
    if (IsHost()) {
        PenguinData fresh;
        fresh.clientId = clientId;
        penguinDataNetworkList.Add(fresh);
    }
    SendOwnRecord();
    OnPenguinDataNetworkChanged.Invoke();
    MarkMultiplayer();
    OnLobbySuccessCreated.Invoke();
}

// Only raises a request flag on the lobby layer; the reconnection itself is not started here.
// Another peer's id is ignored, since its departure says nothing about the local connection.
void PenguinMultiplayerManager::MarkNeedRefreshRelay(uint64_t clientId) {
    net::NetworkManager* nm = Manager();
    if (!nm || clientId != nm->LocalClientId()) return;
    PenguinMultiplayerLobby* lobby = PenguinMultiplayerLobby::Instance.get();
    if (!lobby) {
        LogWarning(
            "[PenguinMultiplayerManager] The lobby layer is missing; no relay reconnection is "
            "asked for");
        return;
    }
    // While a refresh is running the flag stays as it is, so a disconnection reported during the
    // refresh does not ask for another one.
    if (!lobby->isRefreshingRelay) lobby->needRefreshRelay = true;
}

void PenguinMultiplayerManager::NetworkManager_CheckPenguinStatus(uint64_t clientId) {
    MarkNeedRefreshRelay(clientId);
}

// The two steps test different things: the event depends on the id not being the server's, the
// relay request on the id being the local one. A client whose local id is 1 and that gets a
// disconnection for id 1 passes both tests; a host that hears of guest 1 raises only the event.
void PenguinMultiplayerManager::NetworkManager_OnClientDis(uint64_t clientId) {
    if (clientId != net::NetworkManager::ServerClientId) OnFailedToJoinGame.Invoke();
    MarkNeedRefreshRelay(clientId);
}

// ---------------------------------------------------------------- lookups

int PenguinMultiplayerManager::GetPenguinDataIndexFromClientId(uint64_t clientId) const {
    // The first match wins. The index is valid only until the roster changes, because a removal
    // shifts the later records down, so look it up again instead of keeping it.
    for (int i = 0; i < penguinDataNetworkList.Count(); ++i)
        if (penguinDataNetworkList[i].clientId == clientId) return i;
    return -1;
}

PenguinData PenguinMultiplayerManager::GetPenguinDataFromClientID(uint64_t clientId) const {
    int i = GetPenguinDataIndexFromClientId(clientId);
    return i < 0 ? PenguinData{} : penguinDataNetworkList[i];
}

PenguinData PenguinMultiplayerManager::GetPenguinData() const {
    net::NetworkManager* nm = Manager();
    return GetPenguinDataFromClientID(nm ? nm->LocalClientId() : 0);
}

PenguinData PenguinMultiplayerManager::GetPenguinDataFromPlayerIndex(int index) const {
    // With two records the indexes 0 and 1 are valid; 2 or -1 gives the all-zero record instead of
    // reading outside the list.
    if (index < 0 || index >= penguinDataNetworkList.Count()) return PenguinData{};
    return penguinDataNetworkList[index];
}

bool PenguinMultiplayerManager::IsPlayerIndexConnected(int index) const {
    return index < penguinDataNetworkList.Count();
}

std::string PenguinMultiplayerManager::GetPlayerName() const {
    return IsHost() ? playerNameHost : playerNameClient;
}

std::optional<std::string> PenguinMultiplayerManager::GetPlayerIdFromClientId(
    uint64_t clientId) const {
    PenguinMultiplayerLobby* lobby = PenguinMultiplayerLobby::Instance.get();
    if (!lobby) {
        LogWarning(
            "[PenguinMultiplayerManager] The lobby layer is missing; no player id for clientId " +
            std::to_string(clientId));
        return std::nullopt;
    }
    // A reference into the lobby object, copied into the returned optional, so the caller's text
    // does not depend on the lobby object staying alive.
    const std::string& id =
        clientId == net::NetworkManager::ServerClientId ? lobby->player1Id : lobby->player2Id;
    if (id.empty()) return std::nullopt;
    return id;
}

// ---------------------------------------------------------------- kicks

std::optional<PenguinData> PenguinMultiplayerManager::ConnectedGuestRecord() const {
    // The disconnect callbacks here do not remove roster records, so the roster may still list a
    // guest that has gone. Each record is therefore matched against the ids connected now.
    net::NetworkManager* nm = Manager();
    if (!nm) return std::nullopt;
    const auto& connected = nm->ConnectedClientsIds();
    for (const PenguinData& d : penguinDataNetworkList)
        if (d.clientId != net::NetworkManager::ServerClientId &&
            std::count(connected.begin(), connected.end(), d.clientId) > 0)
            return d;
    return std::nullopt;
}

void PenguinMultiplayerManager::KickByHost(uint64_t clientId) {
    net::NetworkManager* nm = Manager();
    // The null test comes first, so a missing network manager counts as "not connected". Past the
    // guard below, nm is therefore known to be non-null.
    const bool connected = nm && std::count(nm->ConnectedClientsIds().begin(), nm->ConnectedClientsIds().end(), clientId) > 0;
    if (clientId == net::NetworkManager::ServerClientId || !connected) {
        LogWarning(Format("[KickByHost] clientId {0} is not a connected guest; not kicked", clientId));
        return;
    }
    // This cuts the connection only; the roster record is not removed by this method. Removal goes
    // through RemovePlayerId_NetworkListServerRpc.
    nm->DisconnectClient(clientId);
    NetworkManager_CheckPenguinStatus(clientId);
}

void PenguinMultiplayerManager::KickByClient(uint64_t clientId) {
    RemovePlayerId_NetworkListServerRpc(clientId);
}

// ---------------------------------------------------------------- procedures (callers)

void PenguinMultiplayerManager::SetPlayerNameServerRpc(const std::string& playerName) {
    CallServerRpc(kSetPlayerNameServerRpc, playerName);
}
void PenguinMultiplayerManager::SetPlayerIdServerRpc(const std::string& playerId) {
    CallServerRpc(kSetPlayerIdServerRpc, playerId);
}
void PenguinMultiplayerManager::SetSkinServerRpc(int32_t skinId) {
    CallServerRpc(kSetSkinServerRpc, skinId);
}
void PenguinMultiplayerManager::RemovePlayerId_NetworkListServerRpc(uint64_t clientId) {
    CallServerRpc(kRemovePlayerId_NetworkListServerRpc, clientId);
}

// ---------------------------------------------------------------- procedures (server side)

void PenguinMultiplayerManager::HandleSetPlayerName(uint64_t sender,
                                                    const std::string& playerName) {
    // The sender may have no record, for instance when it was removed before this call arrived;
    // the call is then dropped and no record is created for it.
    int index = GetPenguinDataIndexFromClientId(sender);
    if (index < 0) {
        LogWarning(
            Format("[SetPlayerNameServerRpc] No roster record for clientId: {0}; ignored", sender));
        return;
    }
    // Records are replaced whole: copy, edit, then Set. Editing the copy alone would change
    // nothing in the list, and no peer would hear of it.
    PenguinData record = penguinDataNetworkList[index];
    // The name is cleaned at full length first and only then cut to what a record holds, so the
    // log line can show more text than is stored.
    const std::string name = CleanPlayerName(playerName);
    record.playerName = net::FixedString64Bytes(name);
    penguinDataNetworkList.Set(index, record);
    LogInfo(Format("[SetPlayerNameServerRpc] Set player name: {0} for clientId: {1}", name, sender));
}

void PenguinMultiplayerManager::HandleSetSkin(uint64_t sender, int32_t skinId) {
    int index = GetPenguinDataIndexFromClientId(sender);
    if (index < 0) {
        LogWarning(
            Format("[SetSkinServerRpc] No roster record for clientId: {0}; ignored", sender));
        return;
    }
    PenguinData record = penguinDataNetworkList[index];
    // Overwrites the parameter, so the record and the log both carry the clamped value and the
    // number from the wire is not used past this point.
    skinId = ClampSkinIndex(skinId);
    record.skinId = skinId;
    penguinDataNetworkList.Set(index, record);
    LogInfo(Format("[SetSkinServerRpc] Set skin: {0} for clientId: {1}", skinId, sender));
    // Only the local player's own lobby data may be written from here; each guest writes its
    // own when it joins.
    net::NetworkManager* nm = Manager();
    // Has to follow the Set above, because the helper reads the name and skin back from the list
    // by index.
    if (nm && sender == nm->LocalClientId()) UpdatePlayerLobbyDataHelper(index);
}

// Ends in one of three ways: the claim is refused, the id is simply stored, or an earlier record
// is merged into the sender's. Every refusal comes before the first write, so a refused claim
// leaves the roster as it was.
void PenguinMultiplayerManager::HandleSetPlayerId(uint64_t sender, const std::string& playerId) {
    int index = GetPenguinDataIndexFromClientId(sender);
    if (index < 0) {
        LogWarning(
            Format("[SetPlayerIdServerRpc] No roster record for clientId: {0}; ignored", sender));
        return;
    }
    net::FixedString64Bytes id(playerId);
    // The claim is only believed as far as the lobby vouches for it: the lobby's player entry of
    // the sender's slot, when the lobby layer knows one.
    std::string slotId;
    // An empty slotId means the lobby gives no answer. That still lets an id nobody else holds be
    // stored, but it blocks a merge further down.
    if (PenguinMultiplayerLobby* lobby = PenguinMultiplayerLobby::Instance.get())
        slotId = sender == net::NetworkManager::ServerClientId ? lobby->player1Id : lobby->player2Id;
    auto refuse = [&](const char* why) {
        LogWarning(Format("[SetPlayerIdServerRpc] playerId {0} of clientId {1} refused: {2}",
                          id.ToString(), sender, why));
    };
    // If the lobby knows the slot as "A", a claim of "B" stops here while "A" goes on. An empty
    // claim also goes on and is stored as empty.
    if (!slotId.empty() && !id.IsEmpty() && id.ToString() != slotId) return refuse("not this client's lobby id");
    // Searches for another record with the same id. The sender's own record is left out, so
    // sending the same id again, as the host does on every new connection, is a plain store and
    // not a reconnection.
    int old = -1;
    // An empty id names nobody, so it never matches an earlier connection.
    if (!id.IsEmpty())
        for (int i = 0; i < penguinDataNetworkList.Count(); ++i)
            if (i != index && penguinDataNetworkList[i].playerId == id) {
                old = i;
                break;
            }
    if (old >= 0) {
        // A merge takes over an earlier record of the same lobby player: only for the id the
        // lobby gives this client's slot (so a live record is only ever taken by its own player's
        // second connection); the host never comes back under a new client id.
        const uint64_t oldClientId = penguinDataNetworkList[old].clientId;
        if (oldClientId == net::NetworkManager::ServerClientId || sender == net::NetworkManager::ServerClientId)
            return refuse("held by the host's record");
        if (slotId.empty()) return refuse("the lobby does not vouch for it");
    }
    if (old < 0) {
        PenguinData record = penguinDataNetworkList[index];
        record.playerId = id;
        penguinDataNetworkList.Set(index, record);
        LogInfo(
            Format("[PenguinMultiplayerManager] New connection - set playerId {0} for clientId {1}",
                   playerId, sender));
        return;
    }

    // A copy, not a reference: its client id is still needed for the log line after the old record
    // has been removed.
    const PenguinData previous = penguinDataNetworkList[old];
    LogInfo(
        Format("[PenguinMultiplayerManager] Reconnection detected - playerId {0} already exists at "
               "index {1} "
               "(old clientId: {2}, new clientId: {3})",
               playerId, old, previous.clientId, sender));
    // Joins the new client id with the old name and skin. Say client 1 at index 1 holds id X and
    // client 2 at index 2 now claims X: old is 1 and index is 2, so record 2 becomes client 2 with
    // record 1's name and skin, and removing index 1 leaves one record for that player.
    PenguinData merged;
    merged.clientId = sender;
    merged.skinId = previous.skinId;
    merged.playerName = previous.playerName;
    merged.playerId = id;
    penguinDataNetworkList.Set(index, merged);
    // Runs after the Set because it reads the merged record back from the list. Where the lobby's
    // name or skin differs, the lobby wins; if the lobby cannot answer, the values from the old
    // record stay.
    RecoverPlayerDataFromLobby(index, playerId);
    PenguinStatusManager* status = PenguinStatusManager::Instance.get();
    // Ready state is looked up by client id, so without the transfer it would stay with an id that
    // no longer stands for this player.
    if (status && status->IsPlayerReady(previous.clientId)) {
        LogInfo(
            Format("[PenguinMultiplayerManager] Transferring ready status from old clientId {0} to "
                   "new clientId {1}",
                   previous.clientId, sender));
        status->TransferReadyStatus(previous.clientId, sender);
    }
    // The recovery and the ready transfer touch no other record, so `old` still names it.
    penguinDataNetworkList.RemoveAt(old);
    // After the removal index may be one too high: with old 1 and index 2 the sender's record now
    // sits at 1. Only copied values are used from here on.
    LogInfo(
        Format("[PenguinMultiplayerManager] Removed old entry and updated clientId from {0} to {1} "
               "for player {2}",
               previous.clientId, sender, playerId));
}

void PenguinMultiplayerManager::HandleRemovePlayerId(uint64_t sender, uint64_t clientId) {
    // The server may remove any record, another client only its own. Sender 0 asking for client 1
    // is accepted; sender 1 asking for client 2 is refused.
    if (sender != net::NetworkManager::ServerClientId && sender != clientId) {
        LogWarning(
            Format("[RemovePlayerId_NetworkListServerRpc] clientId {0} may not remove the record "
                   "of clientId {1}; "
                   "ignored",
                   sender, clientId));
        return;
    }
    // Counts down because a removal shifts the later records: counting up would step over the one
    // that moves into the gap. The loop does not stop at the first match, so duplicates of the id
    // go as well.
    for (int i = penguinDataNetworkList.Count() - 1; i >= 0; --i)
        if (penguinDataNetworkList[i].clientId == clientId) penguinDataNetworkList.RemoveAt(i);
}

// ---------------------------------------------------------------- roster changes

void PenguinMultiplayerManager::PenguinDataNetworkList_OnListChanged(
    const net::NetworkListEvent<PenguinData>& /*change*/) {
    // Listeners run before the plain copy is rebuilt. During this event penguinDataNetworkList is
    // current while penguinDataNetworkListBayangan still holds the previous state, so a listener
    // that needs the new values must read the former.
    OnPenguinDataNetworkChanged.Invoke();
    penguinDataNetworkListBayangan.clear();
    for (const PenguinData& d : penguinDataNetworkList)
        penguinDataNetworkListBayangan.push_back(
            {d.clientId, d.skinId, d.playerName.ToString(), d.playerId.ToString()});
}

// ---------------------------------------------------------------- lobby mirror

void PenguinMultiplayerManager::UpdatePlayerLobbyDataHelper(int index) {
    if (index < 0 || index >= penguinDataNetworkList.Count()) {
        LogWarning(Format("[UpdatePlayerLobbyDataHelper] Invalid playerDataIndex: {0}", index));
        return;
    }
    // Without this test a record still waiting for its name would put an empty name into the
    // player's lobby data.
    if (penguinDataNetworkList[index].playerName.IsEmpty()) {
        LogWarning("[UpdatePlayerLobbyDataHelper] Player name not set yet, skipping lobby update");
        return;
    }
    UpdatePlayerLobbyDataFlow(index);  // runs on; nobody waits for it
}

engine::Task<> PenguinMultiplayerManager::UpdatePlayerLobbyDataFlow(int index) {
    // The manager may be destroyed while the lobby request is pending. This reference is tested
    // after the await, and this must not be used there directly.
    engine::Ref<PenguinMultiplayerManager> self(this);
    // Copied before the await, so a roster change or a shifted index during the request does not
    // alter what is sent.
    const PenguinData record = penguinDataNetworkList[index];
    // The caller does not wait for this task, so no one would handle an exception that left it.
    // Both catch blocks therefore end a failure as a log line.
    try {
        PenguinMultiplayerLobby* lobby = PenguinMultiplayerLobby::Instance.get();
        if (!lobby) {
            LogWarning(
                "[UpdatePlayerLobbyDataHelper] The lobby layer is missing, skipping lobby update");
            co_return;
        }
        bool written =
            co_await lobby->UpdatePlayerLobbyData(record.playerName.ToString(), record.skinId);
        if (written && self) self->OnPenguinDataNetworkChanged.Invoke();
    } catch (const std::exception& e) {
        LogError(std::string("[UpdatePlayerLobbyDataHelper] ") + e.what());
    } catch (...) {
        LogError("[UpdatePlayerLobbyDataHelper] The lobby update failed");
    }
}

// Works with two separate indexes: lobbyIndex is the player's place in the lobby, found through
// playerId, while index is the record's place in the roster. They need not be equal. Each early
// return comes before the write, so a failed recovery leaves the record untouched.
void PenguinMultiplayerManager::RecoverPlayerDataFromLobby(int index, const std::string& playerId) {
    PenguinMultiplayerLobby* lobby = PenguinMultiplayerLobby::Instance.get();
    if (!lobby || !lobby->joinLobby) {
        LogWarning("[RecoverPlayerDataFromLobby] Lobby not available, skipping recovery");
        return;
    }
    const auto& players = lobby->joinLobby->players;
    int lobbyIndex = -1;
    for (size_t i = 0; i < players.size(); ++i)
        if (players[i].id == playerId) {
            lobbyIndex = static_cast<int>(i);
            break;
        }
    if (lobbyIndex < 0) {
        LogWarning("[RecoverPlayerDataFromLobby] Could not find playerId " + playerId +
                   " in lobby");
        return;
    }
    std::optional<PlayerLobbyData> data = lobby->GetPlayerLobbyData(lobbyIndex);
    if (!data) {
        LogWarning(Format("[RecoverPlayerDataFromLobby] No lobby data found for playerIndex {0}",
                          lobbyIndex));
        return;
    }
    if (index < 0 || index >= penguinDataNetworkList.Count()) {
        LogWarning(Format("[RecoverPlayerDataFromLobby] Invalid playerDataIndex: {0}", index));
        return;
    }
    PenguinData record = penguinDataNetworkList[index];
    // Compared as stored, so a lobby name longer than a record holds does not differ forever.
    net::FixedString64Bytes lobbyName(data->name);
    // Collects the differences so that the list is written once even when both fields differ. A
    // stored skin of 2 against a lobby skin of 5, with equal names, changes only the skin and
    // still leads to a single Set.
    bool changed = false;
    if (!(record.playerName == lobbyName)) {
        LogInfo(
            Format("[RecoverPlayerDataFromLobby] Recovering player name from lobby: {0} (was: {1})",
                   data->name, record.playerName.ToString()));
        record.playerName = lobbyName;
        changed = true;
    }
    if (record.skinId != data->skin) {
        LogInfo(Format("[RecoverPlayerDataFromLobby] Recovering skin ID from lobby: {0} (was: {1})",
                       data->skin, record.skinId));
        record.skinId = data->skin;
        changed = true;
    }
    // When both fields match there is no Set and no event, which spares the peers and the screens
    // an update that carries nothing new.
    if (!changed) {
        LogInfo("[RecoverPlayerDataFromLobby] Player data already matches lobby for " +
                record.playerName.ToString());
        return;
    }
    penguinDataNetworkList.Set(index, record);
    LogInfo("[RecoverPlayerDataFromLobby] Successfully recovered player data from lobby for " +
            record.playerName.ToString());
    OnPenguinDataNetworkChanged.Invoke();
}
