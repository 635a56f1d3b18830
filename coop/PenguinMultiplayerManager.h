// PenguinMultiplayerManager: the process-wide owner of the online roster.
//
// The roster is a replicated list of PenguinData, one record per player, that only the server
// writes and every peer reads. The manager starts the network layer as host or client when the
// lobby layer asks, wires the connection callbacks of that role, fills each record through three
// server procedures that act on the record of the client that SENT them (the network layer names
// the sender; a client id in a payload is never trusted), merges the record of a player who comes
// back under a new client id (same sign-in id), asks the lobby layer for a relay reconnection
// when the local connection drops, and raises the events the lobby screens and slots react to.
//
// It lives on a DontDestroyOnLoad object of the boot scene with a net::NetworkObject (an in-scene
// network object, matched across peers by scene and path); see coop/session_objects.h.
// Every call into the lobby layer, the lobby screen and the ready protocol checks that their
// published instance exists; a missing one is a logged skip.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "coop/PenguinData.h"
#include "coop/PenguinDataBayangan.h"
#include "platform/engine/engine.h"
#include "platform/net/event.h"
#include "platform/net/network_behaviour.h"
#include "platform/net/network_list.h"

namespace net {
struct ConnectionApprovalRequest;
struct ConnectionApprovalResponse;
}  // namespace net

class PenguinSpawner;

class PenguinMultiplayerManager : public net::NetworkBehaviour {
  public:
    // Procedure ids on the wire (the existing peers use these).
    static constexpr uint32_t kSetPlayerNameServerRpc = 1794055960u;
    static constexpr uint32_t kSetPlayerIdServerRpc = 3259229951u;
    static constexpr uint32_t kSetSkinServerRpc = 3405569653u;
    static constexpr uint32_t kRemovePlayerId_NetworkListServerRpc = 1777547153u;

    // Approval refusals, as the joining client sees them.
    static constexpr const char* kReasonStarted = "Game is already in started";
    static constexpr const char* kReasonFull = "Game is already full";
    // The only scene in which a join is approved (while the network layer asks for approval).
    static constexpr const char* kApprovalScene = "CharacterSelection";

    static engine::Instance<PenguinMultiplayerManager> Instance;
    static constexpr int MAX_PLAYERS = 2;

    PenguinMultiplayerManager();

    // A lobby session is active: set by StartHost/StartClient, cleared by the teardown paths.
    bool onLobbyActiveted = false;

    net::Event<> OnTryingToJoinGame;           // StartClient, before connecting
    net::Event<> OnFailedToJoinGame;           // a client other than the host disconnected
    net::Event<> OnPenguinDataNetworkChanged;  // the roster (or its lobby mirror) changed
    net::Event<> OnLobbySuccessCreated;        // last step of both connect callbacks

    // The roster; replicated as "penguinDataNetworkList"; only the server writes it.
    net::NetworkList<PenguinData> penguinDataNetworkList;
    // A plain copy of the roster, rebuilt after every roster change.
    std::vector<PenguinDataBayangan> penguinDataNetworkListBayangan;
    // Spawners registered by the run scene's spawners; emptied by the teardown paths.
    std::vector<engine::Ref<PenguinSpawner>> penguinSpawners;
    std::string playerNameHost;    // the local name captured by StartHost
    std::string playerNameClient;  // the local name captured by StartClient

    void Awake() override;
    void OnDestroy() override;
    void OnNetworkSpawn() override;

    // ---- sessions ----
    // Starts hosting over the installed transport (the lobby layer installs the relay first).
    void StartHost();
    // Starts connecting as a client over the installed transport.
    void StartClient();
    // Detaches the connection callbacks of the current role (the network layer's role while it
    // runs, else the role this manager last started as).
    void UnsubscribeCallback();

    // ---- lookups (the all-zero record stands for a missing one) ----
    int GetPenguinDataIndexFromClientId(uint64_t clientId) const;
    PenguinData GetPenguinDataFromClientID(uint64_t clientId) const;
    // The record of the local client id.
    PenguinData GetPenguinData() const;
    PenguinData GetPenguinDataFromPlayerIndex(int index) const;
    bool IsPlayerIndexConnected(int index) const;
    // playerNameHost on the host, else playerNameClient.
    std::string GetPlayerName() const;
    // The lobby layer's player1Id for client 0, player2Id for any other; nullopt when that id is
    // empty or the lobby layer is missing.
    std::optional<std::string> GetPlayerIdFromClientId(uint64_t clientId) const;

    // ---- kicks ----
    // Host: disconnects the client, then runs the disconnect bookkeeping for it; only a connected
    // client other than the host (logged and ignored otherwise).
    void KickByHost(uint64_t clientId);
    // The first roster record of a connected client other than the host; nullopt without one.
    std::optional<PenguinData> ConnectedGuestRecord() const;
    // Asks the server to remove the record of clientId (the server checks the sender).
    void KickByClient(uint64_t clientId);

    // ---- lobby mirror ----
    // Pushes record `index`'s name and skin into the LOCAL player's lobby data (async flow).
    void UpdatePlayerLobbyDataHelper(int index);
    // Corrects record `index` from the lobby player data of the lobby player `playerId`.
    void RecoverPlayerDataFromLobby(int index, const std::string& playerId);

    // ---- server procedures (callable from any peer; they act on the sender's record) ----
    void SetPlayerNameServerRpc(const std::string& playerName);
    void SetPlayerIdServerRpc(const std::string& playerId);
    void SetSkinServerRpc(int32_t skinId);
    void RemovePlayerId_NetworkListServerRpc(uint64_t clientId);

    // ---- connection callbacks (public so the role wiring can be exercised directly) ----
    void PenguinMultiplayerManager_ConnectionApprovalCallback(
        const net::ConnectionApprovalRequest& request, net::ConnectionApprovalResponse& response);
    void NetworkManager_OnClientConnectedCallback(uint64_t clientId);  // host
    void NetworkManager_OnClientCon(uint64_t clientId);                // client
    void NetworkManager_CheckPenguinStatus(uint64_t clientId);         // host
    void NetworkManager_OnClientDis(uint64_t clientId);                // client (and server)

  private:
    enum class Role { None, Host, Client };

    void PenguinDataNetworkList_OnListChanged(const net::NetworkListEvent<PenguinData>& change);
    // Server side of the procedures, for the sender the network layer names.
    void HandleSetPlayerName(uint64_t sender, const std::string& playerName);
    void HandleSetPlayerId(uint64_t sender, const std::string& playerId);
    void HandleSetSkin(uint64_t sender, int32_t skinId);
    void HandleRemovePlayerId(uint64_t sender, uint64_t clientId);
    // Steps shared by both connect callbacks: send own name, sign-in id and skin to the server.
    void SendOwnRecord();
    void MarkNeedRefreshRelay(uint64_t clientId);
    engine::Task<> UpdatePlayerLobbyDataFlow(int index);
    void AttachHostCallbacks();
    void AttachClientCallbacks();
    void DetachHostCallbacks();
    void DetachClientCallbacks();

    Role startedAs_ = Role::None;
    bool primary_ = false;  // this copy published itself (a second copy destroys itself)
    int approvalId_ = 0;
    int hostConnectedId_ = 0;
    int hostDisconnectId_ = 0;
    int clientConnectedId_ = 0;
    int clientDisconnectId_ = 0;
    int serverDisconnectId_ = 0;  // attached on the first server spawn, kept for the manager's life
    int listChangedId_ = 0;
};
