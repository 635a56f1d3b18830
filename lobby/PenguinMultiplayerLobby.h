// The process-wide lobby session: anonymous sign-in, a private two-player lobby with its lobby and
// player data, the relay allocation (host) or relay join (guest) handed to the network transport,
// and the upkeep that keeps both sides current (heartbeat, rate-limited player data, change
// events, relay refresh, reconnection). Lives on a surviving object in the boot scene; everyone
// else reaches it through `Instance`.
//
// The asynchronous operations start a flow on the main thread and return at once; their callers
// never wait. Service failures never reach callers: they are logged and, where the player must
// know, turned into the events below.
#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "platform/engine/engine.h"
#include "platform/net/event.h"
#include "platform/online/lobby_types.h"
#include "platform/online/online_services.h"
#include "platform/online/relay_types.h"

// One player's profile as the lobby holds it.
struct PlayerLobbyData {
    std::string name;
    int skin = 0;
    std::string playerId;
};

class PenguinMultiplayerLobby : public engine::Component {
public:
    static engine::Instance<PenguinMultiplayerLobby> Instance;

    // Lobby data keys (written by the host).
    static constexpr const char* LOBBY_RELAY_KEYNAME = "PenguinLobby";
    static constexpr const char* RELAY_GENERATION_KEYNAME = "RelayGeneration";
    static constexpr const char* APP_VERSION = "AppsVersion";
    // Player data keys (each device writes its own entry).
    static constexpr const char* PLAYER_NAME_KEY = "PlayerName";
    static constexpr const char* PLAYER_SKIN_KEY = "PlayerSkin";
    // Seconds a host sits alone on one relay allocation (in the menu) before refreshing it.
    static constexpr float RELAY_ALLOCATION_LIFETIME = 110.0f;
    // Least seconds of game time between two player data writes.
    static constexpr float PLAYER_DATA_UPDATE_COOLDOWN = 1.0f;

    // This build's application version, published by hosts and compared by guests.
    static constexpr const char* kAppVersion = "1.0.0";

    // Bounded retries of the flows (attempt counts and waits in real milliseconds).
    static constexpr int kSetupAttempts = 5;
    static constexpr int kSetupRetryMs = 2000;
    static constexpr int kRelayRetryAttempts = 7;
    // min(2^attempt x 500, 10000) ms, attempts counted from 0.
    static int RetryDelayMs(int attempt);

    // Gone-lobby answers a guest's reconnection accepts before it gives the lobby up.
    static constexpr int kVanishedLobbyTries = 3;

    // Where this device stands with its lobby. Every way out goes through EndLobby, which ends
    // the subscription, the heartbeat, the relay timers and the flows of the lobby it leaves.
    enum class LobbyPhase { None, Creating, Hosting, Joining, Joined, Reconnecting, Leaving };
    static const char* PhaseName(LobbyPhase phase);

    // A callbacks object of the change-event subscription; the handler can be taken off it.
    struct LobbyEventCallbacks {
        std::function<void(const online::LobbyChanges&)> LobbyChanged;
        std::function<void()> KickedFromLobby;
    };

    // --- state (declaration order of the design) ---
    std::shared_ptr<LobbyEventCallbacks> lobbyEventCallbacks;
    std::shared_ptr<online::LobbyEventSubscription> lobbyEvents;
    bool isWatchAdsNow = false;
    bool needRefreshRelay = false;
    bool onApplicationPause = false;
    bool onShareCode = false;
    float heartbeatTimer = 0;
    std::optional<online::Lobby> joinLobby;
    std::string currentRelayCode;
    float maxHeartBeat = 60;
    float timerUpdateStatusConnection = 1;
    float relayRefreshTimer = 0;
    bool isRefreshingRelay = false;
    int relayGeneration = 0;
    double lastPlayerDataUpdateTime = 0;  // game clock (scaled seconds)
    std::optional<std::pair<std::string, int>> pendingPlayerDataUpdate;
    std::map<std::string, uint64_t> playerIdToClientId;
    std::string player1Id, player2Id;
    bool isReconnecting = false;
    double lastReconnectAttempt;  // wall-clock seconds; starts at the earliest time
    std::string previousLobbyName;
    bool previousLobbyPrivate = false;
    bool wasLobbyHost = false;
    LobbyPhase phase = LobbyPhase::None;
    // A guest's relay switch and a host's lobby recreation are under way (one of each at a time).
    bool isSwitchingRelay = false;
    bool isRecreatingLobby = false;

    // The version this device publishes and compares (tests set another).
    std::string applicationVersion = kAppVersion;
    // Monotonic seconds for the reconnection cool-down (tests put the engine's clock here).
    std::function<double()> wallClock;

    net::Event<> OnCreatedLobbyJoined, OnCreatedLobbyFailed, OnJoinLobby, OnJoinFailed, OnRecreatingLobbyJoined,
        OnRecreatingLobbyFailed, OnRelayCodeChanged, OnLobbyPlayerDataChanged;

    PenguinMultiplayerLobby();

    void Awake() override;
    void Update() override;
    void OnDestroy() override;
    void OnApplicationPause(bool paused) override;

    // --- session ---
    void CreateLobby(std::string nama, bool isPrivate);
    void JoinLobbyWithCode(std::string lobbyCode);
    void LeaveLobby();
    void DeleteLobby();
    void KickPlayer(std::string playerId);
    void SubscribeToLobbyEvents();
    void UnsubcribeOnLobbyChanged();
    // True when in a lobby whose host is the signed-in player.
    bool IsLobbyHost() const;
    // The one way out of a lobby on this device: drops the subscription and the lobby record,
    // stops the heartbeat, the relay timers and every flow of that lobby, and with
    // `shutdownNetwork` also the network and the roster's lobby flag. Sends nothing to the service.
    void EndLobby(const std::string& why, bool shutdownNetwork);
    // Whether a relay refresh, a relay switch, a reconnection or a recreation is under way.
    bool RelayChangeRunning() const;
    // Takes a lobby this device already is in (made or joined at the service by other means) as
    // its current one, as its host or as a guest.
    void AdoptLobby(online::Lobby lobby, bool asHost);

    // --- upkeep ---
    // Writes this device's player data, at most once per second (one queued write); true when the
    // write reached the service.
    engine::Task<bool> UpdatePlayerLobbyData(std::string playerName, int skinId);
    // Name, skin and id of the lobby's player at `lobbyIndex` (join order), or none with a warning.
    std::optional<PlayerLobbyData> GetPlayerLobbyData(int lobbyIndex) const;
    void OnLobbyChangedEvent(const online::LobbyChanges& changes);
    void HandleHeartBeat();
    void RefreshAllPlayerConnectionStatus();
    void UpdatePenguin2DStatusNetwork();
    void UpdatePlayerIdToClientIdMapping();

    // --- relay lifetime ---
    void RefreshRelayAllocation();
    void ClientMenyesuaikanDenganCurrentRelayCode(std::string newRelayCode);
    static std::string GetGenerationLabel(int generation);

    // --- reconnection ---
    void ReconnectRelay();
    void StoreLobbyInfo();
    void RecreateLobbySamePlayers(bool shutdownNetworkManager);
    void HandleTransportFailure();

    // --- flow steps (awaited by the flows above) ---
    engine::Task<std::optional<online::Allocation>> AllocateRelay();
    engine::Task<std::optional<std::string>> GetJoinCode(std::optional<online::Allocation> allocation);
    engine::Task<std::optional<online::Allocation>> JoinRelay(std::string joinCode);
    engine::Task<> SetupLobbyConnection();
    engine::Task<> HandleAlreadyMemberScenario(std::string lobbyCode);
    void CheckVersionPlayers();
    // Runs when the player closes the version-mismatch notice: leaves the lobby and the network.
    void VersionMismatchExit();

private:
    engine::Task<> CreateLobbyFlow(std::string nama, bool isPrivate);
    engine::Task<> JoinLobbyFlow(std::string lobbyCode);
    engine::Task<> LeaveLobbyFlow();
    engine::Task<> DeleteLobbyFlow();
    engine::Task<> KickPlayerFlow(std::string playerId);
    engine::Task<> SubscribeFlow();
    engine::Task<> UnsubscribeFlow();
    engine::Task<> HeartbeatFlow(std::string lobbyId);
    engine::Task<> RefreshRelayFlow();
    engine::Task<> ClientSwitchFlow(std::string newRelayCode);
    engine::Task<> ReconnectFlow();
    engine::Task<> RecreateFlow(bool shutdownNetworkManager);
    engine::Task<> SignInFlow();

    // The guest's lobby ended under it (the host left, the lobby vanished): a notice when asked,
    // then the lobby entry screen.
    void EndGuestRoom(const std::string& why, bool notice);
    void OnKickedFromLobby();
    engine::Task<> RemoveSelfAtService(std::string lobbyId);
    // A guest out of its lobby while the link stood: the host's word (kick, close) ends the room;
    // a link that drops without it ends the room as for a host that left.
    engine::Task<> AwaitHostWord(uint64_t epoch);
    // The flows of the lobby current when `epoch` was read are still wanted.
    bool Current(uint64_t epoch) const { return epoch == sessionEpoch_; }
    // Stops every flow of the current lobby (they check the epoch after each wait) and their flags.
    void StopLobbyFlows();
    void DropSubscription();
    engine::Task<> DeleteAtService(std::string lobbyId);
    void RelayLifetimeTick();
    void StatusTick();
    void FollowPublishedRelayCode();
    // Points the network transport at the relay for "udp"; false (logged) when it cannot.
    bool UseRelay(const online::Allocation& allocation);
    online::OnlineServices& Online() const;
    double WallNow() const;

    int transportFailureHandler_ = 0;
    uint64_t sessionEpoch_ = 0;       // moves on with every way out
    bool hostRole_ = false;           // this device created (or recreated) the current lobby
    std::string pendingSwitchCode_;   // a newer code for the switch under way
    // A change event named another relay code: followed on the next frame, once every event of
    // the same answer is applied (a refresh taken back names the old code again right after).
    bool relayCodeCheckDue_ = false;
    std::string subscribedLobbyId_;   // the lobby the change-event subscription is for
    int vanishedAnswers_ = 0;         // a guest's reconnection reads that found no lobby
    bool roomPanelMissingLogged_ = false;
    int playerDataWritesInFlight_ = 0;  // the queued pair waits for these: it is never sent twice at once
};

// Adds the lobby session to a boot-scene object (the object is kept across scene loads).
PenguinMultiplayerLobby* AddLobbySession(engine::GameObject& holder);
