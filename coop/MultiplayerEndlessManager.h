// MultiplayerEndlessManager: the run coordinator of an online two-player run, an in-scene network
// object present on both peers. It makes both penguins appear and hands them to the camera, the
// controls and a rope built on the spot; the host draws the shared seed and fixes a start moment
// in server time; both peers count down against it and start when the host's start procedure
// arrives. It pauses and resumes both peers together, counts down this device's online time
// budget ("mpTimeLeft"), ends the run on both peers once, reloads or leaves the run over the
// network's scene loading, and sends both players back to the menu after a disconnect. The
// server side of the transfer rescue (the ownership map and the rescue procedures) lives here too.
#pragma once
#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "platform/engine/engine.h"
#include "platform/net/event.h"
#include "platform/net/network_behaviour.h"

namespace render {
struct Material;
}
namespace ui {
class Button;
class CanvasGroup;
class Text;
}  // namespace ui
class PlayerMove;
class PlayerStates;

class MultiplayerEndlessManager : public net::NetworkBehaviour {
public:
    // Procedure ids on the wire, in registration order.
    static constexpr uint32_t kStartPenguinClientRpc = 1175613587u;
    static constexpr uint32_t kLoadRestartByClientEndlessServerRpc = 2453249422u;
    static constexpr uint32_t kLoadRestartByClientAdvantureServerRpc = 1484632988u;
    static constexpr uint32_t kLoadLobbyByClientServerRpc = 2928950960u;
    static constexpr uint32_t kPauseGameServerRpc = 1497416597u;
    static constexpr uint32_t kResumeGameServerRpc = 3131842802u;
    static constexpr uint32_t kReturnToLobbyClientRpc = 4204271058u;
    static constexpr uint32_t kHandleGameOverServerRpc = 3407796587u;
    static constexpr uint32_t kHandleGameRestartServerRpc = 584874894u;
    static constexpr uint32_t kSetGameOverStateClientRpc = 1076512322u;
    static constexpr uint32_t kSetGameRestartStateClientRpc = 4047250911u;
    static constexpr uint32_t kHandleGameStartServerRpc = 1645080495u;
    static constexpr uint32_t kSetGameStartStateClientRpc = 2950759612u;
    static constexpr uint32_t kStartRescueServerRpc = 561163248u;
    static constexpr uint32_t kEndRescueServerRpc = 2982274254u;
    static constexpr uint32_t kForceRestoreOwnershipServerRpc = 2982019465u;
    static constexpr uint32_t kTransferOwnershipForRescueServerRpc = 909849244u;
    static constexpr uint32_t kRestoreOriginalOwnershipServerRpc = 3605035684u;
    static constexpr uint32_t kSetFallenStateClientRpc = 4062712113u;
    static constexpr uint32_t kSetRescuingStateClientRpc = 2345087649u;
    static constexpr uint32_t kSetNormalStateClientRpc = 385666000u;

    // Seconds of server time from the host's first frame to the start moment.
    static constexpr double kStartDelaySeconds = 4.0;
    // Scaled seconds "Start!" stays up, and of the start panel's fade-out.
    static constexpr float kStartHoldSeconds = 0.5f, kStartFadeSeconds = 0.2f;
    // The shared seed's range (max excluded).
    static constexpr int kSeedMin = 100, kSeedMaxExclusive = 10000;
    // Real milliseconds from the second penguin's hand-over to the rope.
    static constexpr double kRopeDelayMs = 1000;
    // The budget is written every this many frames.
    static constexpr int kSaveEveryFrames = 300;
    // Scaled seconds between a disconnect notice and the return to the menu.
    static constexpr float kReturnDelaySeconds = 2;
    // What GetOriginalOwner answers for an object without an entry.
    static constexpr uint64_t kNoOwner = 999999;
    // Local positions of the host's and the guest's penguin at the hand-over.
    static constexpr engine::Vector3 kHostPosition{-2, -1, 0}, kClientPosition{2, -1, 0};

    MultiplayerEndlessManager();

    static engine::Instance<MultiplayerEndlessManager> multiplayerEndlessManager;

    net::Event<> OnPaused, OnResumed;             // this player pressed pause / resume
    std::map<uint64_t, uint64_t> originalOwnershipMap;  // server: object id -> owner at spawn
    engine::Ref<engine::GameObject> cam;          // found when missing
    engine::Ref<engine::GameObject> controlPlayer;  // the on-screen jump controls
    engine::Ref<ui::CanvasGroup> panelStart;      // the countdown panel
    engine::Ref<ui::Text> numbStart;              // its text
    engine::Ref<engine::GameObject> panelPause;   // the pause panel
    float finalTimeLeft = 0;                      // s, this device's online time budget
    float secondTimer = 0;                        // s toward the next whole second
    engine::Ref<PlayerMove> playerServer, playerClient;
    engine::Ref<PlayerStates> ownerState, otherState;
    bool isOver = false;                          // this peer's run has ended
    std::shared_ptr<render::Material> ropeMat;    // the rope line's material
    engine::Ref<engine::GameObject> currentRope;

    // Replicated, written by the server only, in this order.
    net::NetworkVariable<float> coundownTime{3.0f};
    std::map<uint64_t, bool> playerPausedDictionary;  // server: sender -> last request was pause
    net::NetworkVariable<bool> isGamePaused{false};
    net::NetworkVariable<int32_t> seed{0};
    net::NetworkVariable<double> gameStartNetworkTime{0};
    net::NetworkVariable<bool> countdownActive{false};

    bool isInitializeMpTime = false;              // the budget was read for this run
    bool globalDistributedAuthority = false;      // scene data: selects the transfer rescue
    engine::Ref<ui::Button> btnPause, btnResume;
    bool hasHandledDisconnection = false;

    void Awake() override;
    void OnEnable() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;
    void OnNetworkSpawn() override;
    void OnNetworkDespawn() override;

    // ---- start ----
    // Each networked penguin reports itself here when it is spawned, on both peers.
    void PlayerSpawned(PlayerMove& p);
    void CountdownBeforeStart(bool firstStart);
    void InitTimer();
    // ---- pause and budget ----
    void PauseMenu();
    void ResumeMenu();
    void SaveMPTimer();
    // Server-side switch of isGamePaused (nothing calls it).
    void TestGamePauseState(bool isPause);
    // "A" = 1 ... "Z" = 26, "AA" = 27 (case-insensitive); non-letters count as 0 (nothing calls it).
    static int NumberFromString(const std::string& column);

    // ---- run end and scene changes ----
    void IsGameOver();
    void Restart();
    void MainMenu();
    void NextAdventure(const std::string& sceneAdventure);
    void BackScene(const std::string& scene);
    void CloseRoom();
    void RestartSceneByClientAdvanture();
    void RestartSceneByClientMultiplayer();

    // ---- ownership for the rescue ----
    void RegisterPlayerOwnership(uint64_t networkObjectId, uint64_t originalClientId);
    uint64_t GetOriginalOwner(uint64_t networkObjectId) const;
    // Whether `sender` may ask for a rescue step of penguin `networkObjectId`: the server, the
    // penguin's owner at spawn, and when `holderMay` the peer that holds it now.
    bool MayAskForRescue(uint64_t sender, uint64_t networkObjectId, bool holderMay) const;
    bool IsDistributedAuthorityEnabled(const PlayerStates* player) const;
    void DebugOwnershipMap() const;

    // ---- the procedures (calling one sends it; on the host a server procedure runs inside) ----
    void StartPenguinClientRpc();
    void LoadRestartByClientEndlessServerRpc();
    void LoadRestartByClientAdvantureServerRpc(const std::string& sceneName);
    void LoadLobbyByClientServerRpc();
    void PauseGameServerRpc();
    void ResumeGameServerRpc();
    void ReturnToLobbyClientRpc();
    void HandleGameOverServerRpc();
    void HandleGameRestartServerRpc();
    void SetGameOverStateClientRpc();
    void SetGameRestartStateClientRpc();
    void HandleGameStartServerRpc();
    void SetGameStartStateClientRpc();
    void StartRescueServerRpc(uint64_t fallenObjectId, uint64_t rescuerObjectId);
    void EndRescueServerRpc(uint64_t fallenObjectId);
    void ForceRestoreOwnershipServerRpc(uint64_t networkObjectId);
    void TransferOwnershipForRescueServerRpc(uint64_t fallenObjectId, uint64_t rescuerClientId);
    void RestoreOriginalOwnershipServerRpc(uint64_t networkObjectId);
    void SetFallenStateClientRpc(uint64_t targetNetworkObjectId);
    void SetRescuingStateClientRpc(uint64_t targetNetworkObjectId);
    void SetNormalStateClientRpc(uint64_t targetNetworkObjectId);

    // The penguin this peer owned at the hand-over (ownerState or otherState with isRealOwner).
    PlayerStates* RealOwner() const;
    // The rope routine has built the rope (tests).
    bool ropeBuilt() const { return static_cast<bool>(currentRope); }

private:
    void RegisterProcedures();
    void BindButtons();
    void InstallRunHooks();
    void OnPauseChanged(bool previous, bool current);
    void OnClientDisconnected(uint64_t clientId);
    void OnTransportFailure();
    void GoBackToLobbyAfterDisconnect();
    void CheckLocalConnection();
    void DespawnAllPlayers();
    void SetUpCameraAndControls();
    engine::Task<> SummonRope();
    engine::Routine SynchronizedCountdown(bool firstStart);
    engine::Routine GameOverAfterRestore();
    engine::Routine StateProceduresNextFrame(uint64_t fallenObjectId, uint64_t rescuerObjectId);
    engine::Routine LocalDisconnectReturn();
    engine::Routine ReturnToMenuAfterDisconnect();
    // Procedure bodies (the handlers run these on the receiving side).
    void DoStartPenguin();
    void DoLoadRestartEndless();
    void DoLoadRestartAdvanture(uint64_t sender, const std::string& sceneName);
    void DoLoadLobby();
    void DoPause(uint64_t sender);
    void DoResume(uint64_t sender);
    void DoReturnToLobby();
    void DoHandleGameOver();
    void DoHandleGameRestart();
    void DoSetGameOverState();
    void DoSetGameRestartState();
    void DoHandleGameStart();
    void DoSetGameStartState();
    void DoStartRescue(uint64_t sender, uint64_t fallenObjectId, uint64_t rescuerObjectId);
    void DoEndRescue(uint64_t sender, uint64_t fallenObjectId);
    void DoForceRestore(uint64_t sender, uint64_t networkObjectId);
    void DoTransferOwnershipForRescue(uint64_t sender, uint64_t fallenObjectId, uint64_t rescuerClientId);
    void DoRestoreOriginalOwnership(uint64_t sender, uint64_t networkObjectId);
    void DoSetFallenState(uint64_t target);
    void DoSetRescuingState(uint64_t target);
    void DoSetNormalState(uint64_t target);

    int pauseListener_ = 0, disconnectListener_ = 0, transportListener_ = 0;
    bool ropeSummoned_ = false;
    bool hooksInstalled_ = false;
};
