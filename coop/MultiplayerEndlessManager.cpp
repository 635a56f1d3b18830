// The run coordinator's start: waking, the hand-over of the penguins, the shared seed, the
// countdown against server time, the start procedure, the pause and the online time budget.
#include "coop/MultiplayerEndlessManager.h"

#include <cctype>
#include <cmath>
#include <exception>
#include <vector>

#include "coop/MultiplayerRopeController.h"
#include "coop/PenguinMultiplayerManager.h"
#include "coop/PenguinSpawner.h"
#include "coop/PlayerMove.h"
#include "coop/PlayerStates.h"
#include "core/GameControl.h"
#include "core/Sfx.h"
#include "platform/net/network_manager.h"
#include "platform/net/network_object.h"
#include "platform/prefs/player_prefs.h"
#include "platform/render/camera.h"
#include "platform/render/line_renderer.h"
#include "platform/render/text_mesh.h"
#include "platform/tween/tweens.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/text.h"
#include "platform/ui/tweens.h"
#include "world/CameraFollowBalance.h"
#include "world/PlayerControl.h"
#include "world/SessionRandom.h"

// Set in Awake only when a session is listening, so code that reads it must expect null. OnDestroy
// compares it with itself to learn whether a later coordinator has taken over.
engine::Instance<MultiplayerEndlessManager> MultiplayerEndlessManager::multiplayerEndlessManager;

namespace {

// InitTimer reads the budget under this key and SaveMPTimer writes it back. Both must use the same
// key, or the time already spent is not found at the next run.
constexpr const char* kBudgetKey = "mpTimeLeft";

// Answers null when there is no engine or no network service, so callers test the result before
// use.
net::NetworkManager* Network() {
    engine::Engine* e = engine::Engine::CurrentOrNull();
    return e ? e->FindService<net::NetworkManager>() : nullptr;
}

}  // namespace

// The variables are registered in the order in which the header lists the replicated fields. A new
// one belongs in both places, at the same position.
MultiplayerEndlessManager::MultiplayerEndlessManager() {
    RegisterVariable(coundownTime, "coundownTime");
    RegisterVariable(isGamePaused, "isGamePaused");
    RegisterVariable(seed, "seed");
    RegisterVariable(gameStartNetworkTime, "gameStartNetworkTime");
    RegisterVariable(countdownActive, "countdownActive");
    RegisterProcedures();
}

// Ties each procedure id to the body that runs on the receiving side: the public ...Rpc methods
// below only send, and the Do... methods do the work. Handlers that care who asked take the
// sender's id from the receive parameters, not from an argument. The order follows the id list in
// the header.
void MultiplayerEndlessManager::RegisterProcedures() {
    OnClientRpc<>(kStartPenguinClientRpc, [this](const net::RpcParams&) { DoStartPenguin(); });
    OnServerRpc<>(kLoadRestartByClientEndlessServerRpc, [this](const net::RpcParams&) { DoLoadRestartEndless(); });
    OnServerRpc<std::string>(kLoadRestartByClientAdvantureServerRpc,
                             [this](const net::RpcParams& p, const std::string& s) {
                                 DoLoadRestartAdvanture(p.Receive.SenderClientId, s);
                             });
    OnServerRpc<>(kLoadLobbyByClientServerRpc, [this](const net::RpcParams&) { DoLoadLobby(); });
    OnServerRpc<>(kPauseGameServerRpc, [this](const net::RpcParams& p) { DoPause(p.Receive.SenderClientId); });
    OnServerRpc<>(kResumeGameServerRpc, [this](const net::RpcParams& p) { DoResume(p.Receive.SenderClientId); });
    OnClientRpc<>(kReturnToLobbyClientRpc, [this](const net::RpcParams&) { DoReturnToLobby(); });
    OnServerRpc<>(kHandleGameOverServerRpc, [this](const net::RpcParams&) { DoHandleGameOver(); });
    OnServerRpc<>(kHandleGameRestartServerRpc, [this](const net::RpcParams&) { DoHandleGameRestart(); });
    OnClientRpc<>(kSetGameOverStateClientRpc, [this](const net::RpcParams&) { DoSetGameOverState(); });
    OnClientRpc<>(kSetGameRestartStateClientRpc, [this](const net::RpcParams&) { DoSetGameRestartState(); });
    OnServerRpc<>(kHandleGameStartServerRpc, [this](const net::RpcParams&) { DoHandleGameStart(); });
    OnClientRpc<>(kSetGameStartStateClientRpc, [this](const net::RpcParams&) { DoSetGameStartState(); });
    // Here f is the fallen penguin's object id and r the rescuer's object id, in the order
    // StartRescueServerRpc sends them.
    OnServerRpc<uint64_t, uint64_t>(kStartRescueServerRpc, [this](const net::RpcParams& p, uint64_t f, uint64_t r) {
        DoStartRescue(p.Receive.SenderClientId, f, r);
    });
    OnServerRpc<uint64_t>(kEndRescueServerRpc, [this](const net::RpcParams& p, uint64_t f) {
        DoEndRescue(p.Receive.SenderClientId, f);
    });
    OnServerRpc<uint64_t>(kForceRestoreOwnershipServerRpc,
                          [this](const net::RpcParams& p, uint64_t id) {
                              DoForceRestore(p.Receive.SenderClientId, id);
                          });
    // Unlike in the rescue start above, the second number is a client id, not an object id. Both
    // are uint64_t, so the compiler does not catch a mix-up.
    OnServerRpc<uint64_t, uint64_t>(kTransferOwnershipForRescueServerRpc,
                                    [this](const net::RpcParams& p, uint64_t f, uint64_t c) {
                                        DoTransferOwnershipForRescue(p.Receive.SenderClientId, f, c);
                                    });
    OnServerRpc<uint64_t>(kRestoreOriginalOwnershipServerRpc,
                          [this](const net::RpcParams& p, uint64_t id) {
                              DoRestoreOriginalOwnership(p.Receive.SenderClientId, id);
                          });
    OnClientRpc<uint64_t>(kSetFallenStateClientRpc, [this](const net::RpcParams&, uint64_t t) { DoSetFallenState(t); });
    OnClientRpc<uint64_t>(kSetRescuingStateClientRpc,
                          [this](const net::RpcParams&, uint64_t t) { DoSetRescuingState(t); });
    OnClientRpc<uint64_t>(kSetNormalStateClientRpc, [this](const net::RpcParams&, uint64_t t) { DoSetNormalState(t); });
}

// ------------------------------------------------------------------ procedure senders

void MultiplayerEndlessManager::StartPenguinClientRpc() { CallClientRpc(kStartPenguinClientRpc); }
void MultiplayerEndlessManager::LoadRestartByClientEndlessServerRpc() {
    CallServerRpc(kLoadRestartByClientEndlessServerRpc);
}
void MultiplayerEndlessManager::LoadRestartByClientAdvantureServerRpc(const std::string& sceneName) {
    CallServerRpc(kLoadRestartByClientAdvantureServerRpc, sceneName);
}
void MultiplayerEndlessManager::LoadLobbyByClientServerRpc() { CallServerRpc(kLoadLobbyByClientServerRpc); }
void MultiplayerEndlessManager::PauseGameServerRpc() { CallServerRpc(kPauseGameServerRpc); }
void MultiplayerEndlessManager::ResumeGameServerRpc() { CallServerRpc(kResumeGameServerRpc); }
void MultiplayerEndlessManager::ReturnToLobbyClientRpc() { CallClientRpc(kReturnToLobbyClientRpc); }
void MultiplayerEndlessManager::HandleGameOverServerRpc() { CallServerRpc(kHandleGameOverServerRpc); }
void MultiplayerEndlessManager::HandleGameRestartServerRpc() { CallServerRpc(kHandleGameRestartServerRpc); }
void MultiplayerEndlessManager::SetGameOverStateClientRpc() { CallClientRpc(kSetGameOverStateClientRpc); }
void MultiplayerEndlessManager::SetGameRestartStateClientRpc() { CallClientRpc(kSetGameRestartStateClientRpc); }
void MultiplayerEndlessManager::HandleGameStartServerRpc() { CallServerRpc(kHandleGameStartServerRpc); }
void MultiplayerEndlessManager::SetGameStartStateClientRpc() { CallClientRpc(kSetGameStartStateClientRpc); }
// The argument types and their order must match the template list of the handler registered for
// the same id; this holds for every sender here that takes arguments.
void MultiplayerEndlessManager::StartRescueServerRpc(uint64_t fallenObjectId, uint64_t rescuerObjectId) {
    CallServerRpc(kStartRescueServerRpc, fallenObjectId, rescuerObjectId);
}
void MultiplayerEndlessManager::EndRescueServerRpc(uint64_t fallenObjectId) {
    CallServerRpc(kEndRescueServerRpc, fallenObjectId);
}
void MultiplayerEndlessManager::ForceRestoreOwnershipServerRpc(uint64_t networkObjectId) {
    CallServerRpc(kForceRestoreOwnershipServerRpc, networkObjectId);
}
void MultiplayerEndlessManager::TransferOwnershipForRescueServerRpc(uint64_t fallenObjectId, uint64_t rescuerClientId) {
    CallServerRpc(kTransferOwnershipForRescueServerRpc, fallenObjectId, rescuerClientId);
}
void MultiplayerEndlessManager::RestoreOriginalOwnershipServerRpc(uint64_t networkObjectId) {
    CallServerRpc(kRestoreOriginalOwnershipServerRpc, networkObjectId);
}
void MultiplayerEndlessManager::SetFallenStateClientRpc(uint64_t targetNetworkObjectId) {
    CallClientRpc(kSetFallenStateClientRpc, targetNetworkObjectId);
}
void MultiplayerEndlessManager::SetRescuingStateClientRpc(uint64_t targetNetworkObjectId) {
    CallClientRpc(kSetRescuingStateClientRpc, targetNetworkObjectId);
}
void MultiplayerEndlessManager::SetNormalStateClientRpc(uint64_t targetNetworkObjectId) {
    CallClientRpc(kSetNormalStateClientRpc, targetNetworkObjectId);
}

// ------------------------------------------------------------------ lifecycle

void MultiplayerEndlessManager::Awake() {
    // This test comes before anything is published: without a session the instance stays unset and
    // no hooks are installed, and the disabled state also makes OnNetworkSpawn return early.
    net::NetworkManager* nm = Network();
    if (!nm || !nm->IsListening()) {
        // An online run scene opened without a session: nothing of the coordinator runs.
        setEnabled(false);
        return;
    }
    multiplayerEndlessManager = this;
    playerPausedDictionary.clear();
    InstallRunHooks();
    // The scene's looks wait for the seed, so both peers draw them alike.
    SessionRandom::Current().BeginRun(this);
}

// Points the run-end entries of GameControl at this coordinator. The hooks are static and can
// outlive the scene, so each one holds a Ref and looks the object up when called; if it is gone,
// the call is logged with its name and dropped.
void MultiplayerEndlessManager::InstallRunHooks() {
    engine::Ref<MultiplayerEndlessManager> self(this);
    auto call = [self](void (MultiplayerEndlessManager::*fn)(), const char* what) {
        return [self, fn, what] {
            if (MultiplayerEndlessManager* m = self.get())
                (m->*fn)();
            else
                engine::LogWarning(std::string("[MultiplayerEndless] run coordinator gone; ") + what + " skipped");
        };
    };
    OnlineRunHooks& hooks = GameControl::onlineRun.get();
    hooks.IsGameOver = call(&MultiplayerEndlessManager::IsGameOver, "IsGameOver");
    hooks.Restart = call(&MultiplayerEndlessManager::Restart, "Restart");
    hooks.MainMenu = call(&MultiplayerEndlessManager::MainMenu, "MainMenu");
    hooksInstalled_ = true;
}

// Clears the shared hooks only if this object installed them and no other coordinator is the
// current instance. When a new run's coordinator wakes before the old one is destroyed, the
// instance already points at the new one, and clearing would cut off its hooks.
void MultiplayerEndlessManager::OnDestroy() {
    // The hooks of a later coordinator stay; ours go with us.
    if (hooksInstalled_ && (multiplayerEndlessManager.get() == this || !multiplayerEndlessManager))
        GameControl::onlineRun = OnlineRunHooks{};
    hooksInstalled_ = false;
}

void MultiplayerEndlessManager::OnEnable() { BindButtons(); }

// Finds both buttons by their path around the pause panel: the pause button is a child of the
// panel's parent, the resume button lies inside the panel. Without a panel nothing is bound. Each
// reference is reset first, so a button that is not found does not leave an old one behind.
void MultiplayerEndlessManager::BindButtons() {
    engine::GameObject* panel = panelPause.get();
    if (!panel) return;
    btnPause = nullptr;
    if (engine::Transform* parent = panel->transform().parent())
        if (engine::Transform* t = parent->Find("ButtonPause")) btnPause = t->gameObject()->GetComponent<ui::Button>();
    btnResume = nullptr;
    if (engine::Transform* t = panel->transform().Find("Panel/GroupButton/ButtonResume"))
        btnResume = t->gameObject()->GetComponent<ui::Button>();
    engine::Ref<MultiplayerEndlessManager> self(this);
    if (ui::Button* b = btnPause.get()) {
        // OnEnable can run more than once. Without this removal a second enable would add a second
        // listener, and one press would call PauseMenu twice. It also drops listeners that others
        // put on the button.
        b->onClick.RemoveAllListeners();
        b->onClick.AddListener([self] {
            if (self) self->PauseMenu();
        });
    }
    if (ui::Button* b = btnResume.get()) {
        b->onClick.RemoveAllListeners();
        b->onClick.AddListener([self] {
            if (self) self->ResumeMenu();
        });
    }
}

// Subscribes to the pause flag and to the session's disconnect and failure events. The lambdas
// hold a plain this, so OnNetworkDespawn must remove them by the stored handles before the object
// goes away.
void MultiplayerEndlessManager::OnNetworkSpawn() {
    if (!enabled()) return;
    pauseListener_ = isGamePaused.OnValueChanged.Add([this](const bool& o, const bool& n) { OnPauseChanged(o, n); });
    if (net::NetworkManager* nm = Manager()) {
        disconnectListener_ = nm->OnClientDisconnectCallback.Add([this](uint64_t id) { OnClientDisconnected(id); });
        transportListener_ = nm->OnTransportFailure.Add([this] { OnTransportFailure(); });
    }
}

void MultiplayerEndlessManager::OnNetworkDespawn() {
    isGamePaused.OnValueChanged.Remove(pauseListener_);
    if (net::NetworkManager* nm = Manager()) {
        nm->OnClientDisconnectCallback.Remove(disconnectListener_);
        nm->OnTransportFailure.Remove(transportListener_);
    }
    pauseListener_ = disconnectListener_ = transportListener_ = 0;
}

// Spawns the penguins, settles the seed and begins the countdown. The penguins come back through
// PlayerSpawned, which does the hand-over.
void MultiplayerEndlessManager::Start() {
    isInitializeMpTime = false;
    if (PenguinMultiplayerManager* pmm = PenguinMultiplayerManager::Instance.get()) {
        // A copy: a spawn may register or drop spawners while we walk the list.
        std::vector<engine::Ref<PenguinSpawner>> spawners = pmm->penguinSpawners;
        for (auto& s : spawners)
            if (PenguinSpawner* sp = s.get()) sp->SpawnPlayer();
    } else {
        engine::LogWarning("[MultiplayerEndless] no roster manager: no penguins spawned");
    }
    // The range starts at 100, so a drawn seed is never 0 and 0 can mean "not known yet". The host
    // passes its seed on in the next line; a guest that still reads 0 here picks it up later in
    // Update.
    if (IsHost()) seed.SetValue(engine::Random::Range(kSeedMin, kSeedMaxExclusive));
    if (seed.Value() != 0) SessionRandom::Current().SeedKnown(seed.Value());
    CountdownBeforeStart(true);
}

// ------------------------------------------------------------------ countdown and start

void MultiplayerEndlessManager::CountdownBeforeStart(bool firstStart) {
    // Shows the start panel and launches the countdown routine. With firstStart true the server
    // also fixes the start moment; with false, after a pause, the old moment stays and only the
    // ending plays.
    net::NetworkManager* nm = Network();
    if (!nm || !nm->IsListening()) return;
    if (ui::CanvasGroup* g = panelStart.get()) {
        // A fade-out from an earlier countdown may still be running and would pull the alpha back
        // down after it is set to 1.
        tween::Kill(g);
        g->setAlpha(1);
        g->setBlocksRaycasts(true);
    }
    if (IsServer() && firstStart) {
        // The time is written before the flag, because the routine waits for the flag and then
        // reads the time. Were the time still 0, the remainder would be negative and the countdown
        // would end at once. Example: at server time 10.0 the start moment becomes 14.0.
        gameStartNetworkTime.SetValue(nm->ServerTime() + kStartDelaySeconds);
        countdownActive.SetValue(true);
    }
    StartCoroutine(SynchronizedCountdown(firstStart));
}

// Each peer runs this on its own and compares the same replicated moment with server time, so both
// reach "Start!" together without a message per second. The loop does not depend on the time
// scale, but the hold and the fade after it do.
engine::Routine MultiplayerEndlessManager::SynchronizedCountdown(bool firstStart) {
    co_await engine::WaitUntil([this] { return countdownActive.Value(); });
    for (;;) {
        net::NetworkManager* nm = Network();
        double now = nm ? nm->ServerTime() : 0;
        auto remaining = static_cast<float>(gameStartNetworkTime.Value() - now);
        if (remaining <= 0) break;
        // Rounding up keeps a number on screen until its second is used up: 3.2 s left gives 4 and
        // leaves the panel's text, 2.3 s gives 3, 0.4 s gives 1. The loop ends before 0 could be
        // shown.
        int n = static_cast<int>(std::ceil(remaining));
        // The panel's own text shows until the last three seconds.
        if (n <= 3)
            if (ui::Text* t = numbStart.get()) t->setText(std::to_string(n));
        co_await engine::NextFrame();
    }
    if (ui::Text* t = numbStart.get()) t->setText("Start!");
    co_await engine::WaitForSeconds(kStartHoldSeconds);
    if (ui::CanvasGroup* g = panelStart.get()) {
        ui::DOFade(g, 0, kStartFadeSeconds);
        // Released at once rather than after the fade, so the vanishing panel does not swallow
        // touches.
        g->setBlocksRaycasts(false);
    }
    // Only the server sends the start, and only the first time. It goes out after the hold, so
    // about 4.0 + 0.5 s after the host's Start. Sending it after a resume would read the budget
    // again from its last saved value and restart the random sequence.
    if (firstStart && IsServer()) StartPenguinClientRpc();
}

// Runs on both peers when the host's start arrives. Each peer sets the flags of its own penguin
// only, then frees the camera and marks the game as running.
void MultiplayerEndlessManager::DoStartPenguin() {
    if (engine::GameObject* c = controlPlayer.get()) c->SetActive(true);
    if (PlayerStates* s = ownerState.get(); s && s->IsOwner()) {
        s->isStart.SetValue(true);
        s->isGameOver.SetValue(false);
        s->isRestart.SetValue(false);
    }
    CameraFollowBalance* follow = nullptr;
    if (engine::GameObject* c = cam.get()) follow = c->GetComponent<CameraFollowBalance>();
    if (!follow) follow = CameraFollowBalance::inst.get();
    if (follow) follow->isLocked = false;
    if (GameControl* gc = GameControl::inst.get()) {
        gc->isStarted = true;
        gc->isPlaying = true;
    }
    InitTimer();
    // Seeding happens at this point on both peers, so random numbers drawn earlier, which may
    // differ in count, no longer matter. The generator must be seeded before SharedSeeded
    // announces it.
    engine::Random::InitState(seed.Value());
    SessionRandom::Current().SharedSeeded();
}

// Replaces whatever Update has counted so far with the stored budget; a device without an entry
// starts from 0. Setting the flag afterwards allows saving from here on.
void MultiplayerEndlessManager::InitTimer() {
    finalTimeLeft = prefs::SecurePrefs::GetFloat(kBudgetKey, 0);
    isInitializeMpTime = true;
}

// ------------------------------------------------------------------ hand-over of the penguins

void MultiplayerEndlessManager::PlayerSpawned(PlayerMove& p) {
    uint64_t owner = p.OwnerClientId();
    bool mine = p.IsOwner();
    engine::LogInfo(engine::Format("Player spawned - OwnerClientId: {0}, IsOwner: {1}", owner, mine));
    PenguinMultiplayerManager* pmm = PenguinMultiplayerManager::Instance.get();
    PenguinData data = pmm ? pmm->GetPenguinDataFromClientID(owner) : PenguinData{};
    // An empty record means the roster does not know this client. The penguin is then not handed
    // over, its slot stays empty, and the setup for both does not run.
    if (data.Equals(PenguinData{})) {
        engine::LogError(engine::Format("Failed to get penguin data for clientId {0}", owner));
        return;
    }
    std::string playerName = data.playerName.ToString();
    engine::LogInfo(engine::Format("Assigning data - ClientId: {0}, Name: {1}, Skin: {2}", data.clientId, playerName,
                                   data.skinId));
    // The slot depends on who owns the penguin, not on which peer runs the code, so playerServer
    // means the same penguin on both devices.
    bool guest = owner != net::NetworkManager::ServerClientId;
    engine::Ref<PlayerMove>& slot = guest ? playerClient : playerServer;
    if (!slot) {
        slot = &p;
        std::string objectName = (guest ? "Client-" : "Host-") + playerName;
        p.gameObject()->setName(objectName);
        // An exception while setting the label costs only the name: the position, the states and
        // the setup still follow.
        try {
            p.txtName->setText(playerName);
        } catch (const std::exception& e) {
            engine::LogWarning(std::string(guest ? "Failed to assign client player name: "
                                                 : "Failed to assign host player name: ") +
                               e.what());
        }
        p.transform().setLocalPosition(guest ? kClientPosition : kHostPosition);
        engine::LogInfo(std::string(guest ? "Assigned to playerClient (Client): " : "Assigned to playerServer (Host): ") +
                        objectName);
    } else {
        engine::LogWarning(guest ? "playerClient already assigned! This shouldn't happen."
                                 : "playerServer already assigned! This shouldn't happen.");
    }
    PlayerStates* states = p.state ? p.state.get() : p.gameObject()->GetComponent<PlayerStates>();
    if (states) {
        bool ownsNow = p.IsOwner();
        (ownsNow ? ownerState : otherState) = states;
        // Records ownership as it stands at the hand-over. A rescue can move ownership later, and
        // RealOwner relies on this mark to find the peer's own penguin again.
        states->isRealOwner = ownsNow;
    } else {
        engine::LogError("[MultiplayerEndless] spawned penguin has no PlayerStates: " + p.name());
    }
    if (playerServer && playerClient) SetUpCameraAndControls();
}

// Needs both slots filled, since it dereferences them without a test. It can run again if a
// penguin reports itself twice; the camera targets and controls are then set anew, but the rope is
// not.
void MultiplayerEndlessManager::SetUpCameraAndControls() {
    engine::LogInfo("All players connected - Setting up camera");
    if (!cam) {
        engine::GameObject* found = engine::GameObject::FindWithTag("MainCamera");
        if (!found)
            if (render::Camera* c = render::Camera::main()) found = c->gameObject();
        cam = found;
    }
    engine::GameObject* host = playerServer->gameObject();
    engine::GameObject* guest = playerClient->gameObject();
    engine::LogInfo("Camera found: " + (cam ? cam->name() : std::string("NULL")));
    if (engine::GameObject* c = cam.get()) {
        if (auto* follow = c->GetComponent<CameraFollowBalance>()) {
            // The list only grows, so further targets set in the scene stay. Index 0 is the host
            // and 1 the guest on both peers.
            if (follow->targets.size() < 2) follow->targets.resize(2);
            follow->targets[0] = host;
            follow->targets[1] = guest;
            engine::LogInfo("Camera targets set - Server: " + host->name() + ", Client: " + guest->name());
        } else {
            engine::LogError("CameraFollowBalance component not found on camera!");
        }
    } else {
        engine::LogError("Camera object not found! The camera will not follow the players.");
    }
    if (PlayerControl* pc = PlayerControl::inst.get()) {
        pc->b = host;
        pc->r = guest;
        pc->Init();
    } else {
        engine::LogWarning("[MultiplayerEndless] no PlayerControl in the scene; the penguins are not handed to it");
    }
    if (!ropeSummoned_) {
        // Set before the call, so a second setup during the rope's delay does not build a second
        // rope.
        ropeSummoned_ = true;
        SummonRope();
    }
}

engine::Task<> MultiplayerEndlessManager::SummonRope() {
    engine::Ref<MultiplayerEndlessManager> self(this);
    co_await engine::Delay(kRopeDelayMs);
    // The scene can be left during the delay, so after the wait the code goes through m and no
    // longer through this. The penguins are checked again for the same reason.
    MultiplayerEndlessManager* m = self.get();
    if (!m) co_return;  // the scene went away first
    if (!m->playerServer || !m->playerClient) {
        engine::LogWarning("[MultiplayerEndless] a penguin is gone; no rope built");
        co_return;
    }
    engine::GameObject* rope = engine::GameObject::Create("MultiplayerRope");
    m->currentRope = rope;
    // The line first: the rope controller takes the one it finds.
    rope->AddComponent<render::LineRenderer>();
    auto* controller = rope->AddComponent<MultiplayerRopeController>();
    controller->Initialize(m->playerServer.get(), m->playerClient.get(), m->ropeMat);
    engine::LogInfo("Multiplayer rope system initialized successfully!");
}

// ------------------------------------------------------------------ pause

void MultiplayerEndlessManager::PauseMenu() {
    // Shows the panel here at once, without waiting for the server. The other peer, and the stop
    // of time on both, follow from the replicated flag in OnPauseChanged.
    if (Sfx* s = Sfx::sfx.get()) s->PlayClip(0);
    if (engine::GameObject* p = panelPause.get()) p->SetActive(true);
    PauseGameServerRpc();
    OnPaused.Invoke();
}

void MultiplayerEndlessManager::ResumeMenu() {
    if (Sfx* s = Sfx::sfx.get()) s->PlayClip(0);
    if (engine::GameObject* p = panelPause.get()) p->SetActive(false);
    ResumeGameServerRpc();
    OnResumed.Invoke();
}

void MultiplayerEndlessManager::DoPause(uint64_t sender) {
    playerPausedDictionary[sender] = true;
    isGamePaused.SetValue(true);
}

// The last request decides for both: if the host and the guest have paused and the host resumes,
// the flag turns false and both run on, while the guest's entry still reads true.
void MultiplayerEndlessManager::DoResume(uint64_t sender) {
    playerPausedDictionary[sender] = false;
    isGamePaused.SetValue(false);
}

void MultiplayerEndlessManager::TestGamePauseState(bool isPause) { isGamePaused.SetValue(isPause); }

void MultiplayerEndlessManager::OnPauseChanged(bool /*previous*/, bool current) {
    if (current) {
        // The time scale is changed here and not in PauseMenu, so both peers stop and go on by the
        // same replicated change, whoever pressed the button.
        engine::Time::setTimeScale(0);
        if (engine::GameObject* p = panelPause.get()) p->SetActive(true);
    } else {
        engine::Time::setTimeScale(1);
        if (engine::GameObject* p = panelPause.get()) p->SetActive(false);
        // The start moment has passed: only the "Start!" ending shows, no start is sent.
        CountdownBeforeStart(false);
    }
}

// ------------------------------------------------------------------ budget

void MultiplayerEndlessManager::Update() {
    // The guest learns the host's seed a few frames into the scene.
    if (seed.Value() != 0) SessionRandom::Current().SeedKnown(seed.Value());
    // Collects frame time into whole seconds and carries the rest over: at 1.03 one second is
    // taken from the budget and 0.03 is kept. Once isOver is set the timer still turns, but the
    // budget stays as it is.
    secondTimer += engine::Time::deltaTime();
    if (secondTimer >= 1.0f) {
        if (!isOver) finalTimeLeft -= 1;
        secondTimer -= 1.0f;
    }
    // At 60 frames per second this saves about every 5 seconds, which bounds how much counted time
    // a sudden exit can lose.
    if (engine::Time::frameCount() % kSaveEveryFrames == 0 && isInitializeMpTime) SaveMPTimer();
    CheckLocalConnection();
}

void MultiplayerEndlessManager::SaveMPTimer() {
    // Before the run's budget was read, the count started from 0: storing it would lose the budget.
    if (!isInitializeMpTime) return;
    prefs::SecurePrefs::SetFloat(kBudgetKey, finalTimeLeft);
    prefs::SecurePrefs::Save();
}

// Reads the letters as digits of base 26 from left to right: "BC" gives 2 * 26 + 3 = 55. A
// non-letter still shifts the value, so "A1" gives 26, the same as "Z". An empty string gives 0.
int MultiplayerEndlessManager::NumberFromString(const std::string& column) {
    int n = 0;
    for (char ch : column) {
        int v = 0;
        if (std::isalpha(static_cast<unsigned char>(ch)))
            v = std::toupper(static_cast<unsigned char>(ch)) - 'A' + 1;
        n = n * 26 + v;
    }
    return n;
}
