// The run coordinator's end of a run: game over on both peers once, the start and restart
// broadcasts, replay, next level and menu over the network's scene loading, and the two ways a
// lost connection sends the players back to the menu.
#include <vector>

#include "coop/MultiplayerEndlessManager.h"
#include "coop/PenguinMultiplayerManager.h"
#include "coop/PenguinSpawner.h"
#include "coop/PlayerStates.h"
#include "coop/peer_input.h"
#include "core/GameControl.h"
#include "core/Loader.h"
#include "core/Notice.h"
#include "core/Sfx.h"
#include "platform/net/network_manager.h"
#include "services/Ads.h"
#include "world/AdventureLevelNames.h"

namespace {

// The service is looked up on every call, and the result is null when no engine is running or it
// has no network manager, so callers test the pointer first.
net::NetworkManager* Network() {
    engine::Engine* e = engine::Engine::CurrentOrNull();
    return e ? e->FindService<net::NetworkManager>() : nullptr;
}

std::string ActiveSceneName() {
    engine::Scene* s = engine::SceneManager::GetActiveScene();
    return s ? s->name() : std::string();
}

void StopPlaying() {
    if (GameControl* gc = GameControl::inst.get()) gc->isPlaying = false;
}

}  // namespace

// Finds the penguin marked isRealOwner, trying the ownerState slot before otherState. The mark
// says nothing about who holds the object now, so callers also test IsOwner() before they write
// its state.
PlayerStates* MultiplayerEndlessManager::RealOwner() const {
    if (PlayerStates* s = ownerState.get(); s && s->isRealOwner) return s;
    if (PlayerStates* s = otherState.get(); s && s->isRealOwner) return s;
    return nullptr;
}

void MultiplayerEndlessManager::DespawnAllPlayers() {
    PenguinMultiplayerManager* pmm = PenguinMultiplayerManager::Instance.get();
    if (!pmm) return;
    // The loop walks a copy of the list, so a spawner list that changes while players are being
    // despawned cannot invalidate the iteration.
    std::vector<engine::Ref<PenguinSpawner>> spawners = pmm->penguinSpawners;
    for (auto& s : spawners)
        if (PenguinSpawner* sp = s.get()) sp->DespawnPlayer();
}

// ------------------------------------------------------------------ game over

void MultiplayerEndlessManager::IsGameOver() {
    // This changes state, it is not a query. It latches isOver, which makes DoSetGameOverState
    // ignore any later game over broadcast on this peer. The three run flags are written together,
    // and only by the peer that owns the state, so that game over is set while start and restart
    // are cleared.
    SaveMPTimer();
    isOver = true;
    if (PlayerStates* s = ownerState.get(); s && s->IsOwner()) {
        s->isGameOver.SetValue(true);
        s->isRestart.SetValue(false);
        s->isStart.SetValue(false);
    }
}

// A lent penguin must go home before the broadcast, because DoSetGameOverState sets the network
// flag only where the penguin's original owner is also its current one. With no loan the broadcast
// goes out at once; with one or two loans it is sent a single time, from GameOverAfterRestore.
void MultiplayerEndlessManager::DoHandleGameOver() {
    engine::LogInfo("Manager: Handling game over request");
    bool restoring = false;
    for (PlayerStates* s : {ownerState.get(), otherState.get()}) {
        if (!s || !s->isOwnershipTransferred.Value()) continue;
        engine::LogInfo("Manager: Detected ownership transfer during game over - restoring ownership first");
        RestoreOriginalOwnershipServerRpc(s->NetworkObjectId());
        restoring = true;
    }
    if (restoring)
        StartCoroutine(GameOverAfterRestore());
    else
        SetGameOverStateClientRpc();
}

// Sends the broadcast one frame after the restore requests, so that it does not go out in the same
// frame as the ownership change.
engine::Routine MultiplayerEndlessManager::GameOverAfterRestore() {
    co_await engine::NextFrame();
    engine::LogInfo("Manager: Ownership restored - proceeding with game over");
    SetGameOverStateClientRpc();
}

void MultiplayerEndlessManager::DoSetGameOverState() {
    GameControl* gc = GameControl::inst.get();
    // A peer ends its run once.
    if (isOver || (gc && gc->isGameOver)) return;
    PlayerStates* real = RealOwner();
    // Both branches end the local game through GameControl. The only difference is the flag on the
    // penguin, which is left alone when this peer does not hold a real owner.
    if (real && real->IsOwner()) {
        engine::LogInfo("Manager: Setting game over via restored original owner " + real->name());
        if (gc) gc->GameOver();
        real->SetGameOver(true);
    } else {
        engine::LogWarning("Manager: Original owner not found or not current owner, calling GameControl only");
        if (gc) gc->GameOver();
    }
}

// ------------------------------------------------------------------ start and restart flags

void MultiplayerEndlessManager::DoHandleGameRestart() {
    engine::LogInfo("Manager: Handling game restart request");
    SetGameRestartStateClientRpc();
}

// GameControl::Restart() runs once on each path when a GameControl exists: the early return after
// SetGameRestart keeps the owner's path from reaching the call at the end. A missing real owner is
// logged as an error but does not stop the local restart.
void MultiplayerEndlessManager::DoSetGameRestartState() {
    GameControl* gc = GameControl::inst.get();
    PlayerStates* real = RealOwner();
    if (real) {
        engine::LogInfo("Manager: Found original owner " + real->name() + ", calling GameControl.Restart()");
        if (real->IsOwner()) {
            if (gc) gc->Restart();
            real->SetGameRestart(true);
            return;
        }
        engine::LogInfo("Manager: Original owner " + real->name() + " is not current owner, calling GameControl only");
    } else {
        engine::LogError("Manager: Could not find any player with isRealOwner = true!");
    }
    if (gc) gc->Restart();
}

void MultiplayerEndlessManager::DoHandleGameStart() {
    engine::LogInfo("Manager: Handling game start request");
    SetGameStartStateClientRpc();
}

// Unlike game over and restart, this has no GameControl fallback: a peer that does not hold a real
// owner only logs a warning.
void MultiplayerEndlessManager::DoSetGameStartState() {
    PlayerStates* real = RealOwner();
    if (real && real->IsOwner()) {
        engine::LogInfo("Manager: Setting game start state via original owner " + real->name());
        real->SetGameStart(true);
    } else {
        engine::LogWarning("Manager: Could not find original owner or they're not current owner for game start");
    }
}

// ------------------------------------------------------------------ replay, next level, menu

void MultiplayerEndlessManager::Restart() {
    // Players are despawned before the scene load is asked for, and the time scale goes back to 1
    // so that a pause or slow motion does not carry over into the reloaded scene.
    DespawnAllPlayers();
    engine::Time::setTimeScale(1);
    std::string scene = ActiveSceneName();
    SaveMPTimer();
    // Any scene with "Adventure" in its name takes this branch, while the endless scene must match
    // exactly. In both, only the server loads; a guest sends a request instead. The guest's "this"
    // stands for the scene active on the server when the request is handled.
    if (scene.find("Adventure") != std::string::npos) {
        if (IsServer())
            Loader::LoadNetworkScene(scene);
        else
            LoadRestartByClientAdvantureServerRpc("this");
    } else if (scene == "Multiplayer") {
        if (IsServer())
            Loader::LoadNetworkScene(Loader::Scene::Multiplayer);
        else
            LoadRestartByClientEndlessServerRpc();
    }
}

// These two send the request alone, without the despawn, time scale reset and timer save that
// Restart() does first.
void MultiplayerEndlessManager::RestartSceneByClientAdvanture() { LoadRestartByClientAdvantureServerRpc("this"); }
void MultiplayerEndlessManager::RestartSceneByClientMultiplayer() { LoadRestartByClientEndlessServerRpc(); }

void MultiplayerEndlessManager::DoLoadRestartEndless() { Loader::LoadNetworkScene(Loader::Scene::Multiplayer); }

// Runs a peer's level request. "this" becomes the server's active scene, and any other name must
// pass IsAdventureLevelName or the request ends here with a warning and no load.
void MultiplayerEndlessManager::DoLoadRestartAdvanture(uint64_t sender, const std::string& sceneName) {
    // A peer may restart the level or go on to another level, never load any other scene for both.
    if (sceneName != "this" && !IsAdventureLevelName(sceneName)) {
        engine::LogWarning(engine::Format("Manager: Level load of \"{0}\" asked by client {1} refused: not an "
                                          "adventure level",
                                          CleanPlayerName(sceneName), sender));
        return;
    }
    Loader::LoadNetworkScene(sceneName == "this" ? ActiveSceneName() : sceneName);
}

// The host loads the named level directly, while a guest's choice goes through the name test in
// DoLoadRestartAdvanture.
void MultiplayerEndlessManager::NextAdventure(const std::string& sceneAdventure) {
    DespawnAllPlayers();
    engine::Time::setTimeScale(1);
    if (IsServer())
        Loader::LoadNetworkScene(sceneAdventure);
    else
        LoadRestartByClientAdvantureServerRpc(sceneAdventure);
}

// Clears the replay and playing flags on the peer that chose the menu. For a guest the load itself
// happens in DoLoadLobby, which clears the same flags again because the server has its own copies.
void MultiplayerEndlessManager::MainMenu() {
    DespawnAllPlayers();
    if (Sfx* s = Sfx::sfx.get()) s->PlayClip(0);
    GameControl::replaying = false;
    StopPlaying();
    SaveMPTimer();
    if (IsServer())
        Loader::LoadNetworkScene(Loader::Scene::Menu);
    else
        LoadLobbyByClientServerRpc();
}

void MultiplayerEndlessManager::DoLoadLobby() {
    GameControl::replaying = false;
    StopPlaying();
    Loader::LoadNetworkScene(Loader::Scene::Menu);
}

// Leaves the session alone: the network is shut down first and the scene is then loaded locally,
// not through the network loader, so this load is not passed on to the partner.
void MultiplayerEndlessManager::BackScene(const std::string& scene) {
    GameControl::replaying = false;
    if (Ads* ads = Ads::ads.get()) ads->PrepareInter();
    StopPlaying();
    CloseRoom();
    engine::SceneManager::LoadScene(scene);
}

void MultiplayerEndlessManager::CloseRoom() {
    if (net::NetworkManager* nm = Network()) nm->Shutdown();
}

// ------------------------------------------------------------------ disconnects

void MultiplayerEndlessManager::CheckLocalConnection() {
    // The latch makes this act once, however often it is called. It is set before the notice and
    // the delayed return, so a second call during the delay cannot start another return.
    if (hasHandledDisconnection) return;
    net::NetworkManager* nm = Network();
    // The connection counts as alive only if a manager exists, is listening and is a connected
    // client. Failing one of the three is enough to start the return.
    if (nm && nm->IsListening() && nm->IsConnectedClient()) return;
    engine::LogError("[MultiplayerEndless] Local disconnection detected!");
    hasHandledDisconnection = true;
    engine::LogInfo("[MultiplayerEndless] Handling local disconnection - returning to lobby");
    SaveMPTimer();
    StopPlaying();
    engine::Time::setTimeScale(1);
    if (Notice* n = Notice::Instance.get())
        n->Show("Connection Lost", "Lost connection to server. Returning to lobby...", false, std::string());
    StartCoroutine(LocalDisconnectReturn());
}

// Loads the menu locally, since no session is left to carry a network scene load.
engine::Routine MultiplayerEndlessManager::LocalDisconnectReturn() {
    co_await engine::WaitForSeconds(kReturnDelaySeconds);
    engine::SceneManager::LoadScene("Menu");
}

void MultiplayerEndlessManager::OnClientDisconnected(uint64_t clientId) {
    engine::LogWarning(engine::Format("[MultiplayerEndless] Client {0} disconnected during gameplay!", clientId));
    net::NetworkManager* nm = Network();
    // The run goes on while more than one client is still listed. With two listed nothing happens;
    // with one left, or with no network manager at all, the players are sent back.
    if (nm && nm->ConnectedClientsIds().size() > 1) return;
    engine::LogInfo("[MultiplayerEndless] Player count dropped below 2 - returning to lobby");
    GoBackToLobbyAfterDisconnect();
}

// Skips the client count, since a failed transport affects the session as a whole. On a guest the
// call below returns at once.
void MultiplayerEndlessManager::OnTransportFailure() {
    engine::LogError("[MultiplayerEndless] Transport/Relay failure detected during gameplay!");
    GoBackToLobbyAfterDisconnect();
}

void MultiplayerEndlessManager::GoBackToLobbyAfterDisconnect() {
    if (!IsServer()) return;  // a guest's own loss is the local connection test
    engine::LogInfo("[MultiplayerEndless] Server sending all clients back to lobby due to disconnect");
    ReturnToLobbyClientRpc();
}

// Each peer that gets the broadcast saves, stops and despawns for itself, but the scene change is
// left to the server. hasHandledDisconnection is not set here, so CheckLocalConnection can still
// act during the delay.
void MultiplayerEndlessManager::DoReturnToLobby() {
    engine::LogInfo("[MultiplayerEndless] Returning to lobby due to player disconnect");
    SaveMPTimer();
    StopPlaying();
    engine::Time::setTimeScale(1);
    if (Notice* n = Notice::Instance.get())
        n->Show("Connection Lost", "A player disconnected. Returning to lobby...", false, std::string());
    DespawnAllPlayers();
    StartCoroutine(ReturnToMenuAfterDisconnect());
}

// The server test comes after the wait because the role can change during it. A guest waits as
// well and then loads nothing itself.
engine::Routine MultiplayerEndlessManager::ReturnToMenuAfterDisconnect() {
    co_await engine::WaitForSeconds(kReturnDelaySeconds);
    // A host whose session has ended meanwhile has gone back through the local connection test.
    if (IsServer()) Loader::LoadNetworkScene(Loader::Scene::Menu);
}
