// PlayerStates: the owner's mirror of the penguin's physics state, the control rule, the
// followers of the partner's flags, and both rescue variants on the penguin's side.
#include "coop/PlayerStates.h"

#include "coop/ClimberPlayer.h"
#include "coop/MultiplayerEndlessManager.h"
#include "coop/PlayerMove.h"
#include "core/GameControl.h"
#include "netsync/KelvaroNetcode.h"
#include "platform/net/network_manager.h"

// A value with no case here falls through to its plain number, so an unnamed state of 9 is logged
// as "9" instead of as an empty text.
std::string ToString(PlayerState state) {
    switch (state) {
        case PlayerState::Normal: return "Normal";
        case PlayerState::Fallen: return "Fallen";
        case PlayerState::Rescuing: return "Rescuing";
        case PlayerState::AuthorityTransfer: return "AuthorityTransfer";
    }
    return std::to_string(static_cast<int32_t>(state));
}

namespace {

// Looks the coordinator up anew on each call instead of keeping a pointer. It can be null, so
// callers test the result, and several have a fallback for play without one.
MultiplayerEndlessManager* Coordinator() { return MultiplayerEndlessManager::multiplayerEndlessManager.get(); }

std::string Bool(bool v) { return v ? "True" : "False"; }

// True for the three states that belong to a running rescue. RescueTimeout uses it to tell an
// unfinished rescue from one that is back to Normal.
bool RescueState(PlayerState s) {
    return s == PlayerState::Fallen || s == PlayerState::Rescuing || s == PlayerState::AuthorityTransfer;
}

}  // namespace

// Registers the replicated variables and the bodies of the three server procedures. Each body
// first asks the coordinator whether the sender may make the request, then leaves the real work to
// the coordinator. The procedures carry no payload: the penguin is this object, and the sender
// comes from the RPC parameters.
PlayerStates::PlayerStates() {
    RegisterVariable(isStart, "isStart");
    RegisterVariable(isRestart, "isRestart");
    RegisterVariable(isGameOver, "isGameOver");
    RegisterVariable(currentState, "currentState");
    RegisterVariable(isGrounded, "isGrounded");
    RegisterVariable(isSwimming, "isSwimming");
    RegisterVariable(isOwnershipTransferred, "isOwnershipTransferred");
    OnServerRpc<>(kStartRescueServerRpc, [this](const net::RpcParams& p) {
        engine::LogInfo(engine::Format("SERVER: Starting rescue for {0}, called by client {1}", name(),
                                       p.Receive.SenderClientId));
        if (MultiplayerEndlessManager* m = Coordinator()) {
            // The last argument sets how wide the permission is. With false, as here, just the
            // penguin's own player may start a rescue; the end and the forced restore pass true,
            // which also admits the peer holding the penguin during the loan.
            if (!m->MayAskForRescue(p.Receive.SenderClientId, NetworkObjectId(), false))
                engine::LogWarning(engine::Format("Server: Rescue of {0} asked by client {1} refused: only its own "
                                                  "player may ask",
                                                  name(), p.Receive.SenderClientId));
            else if (PlayerStates* rescuer = GetOtherPlayerOnServer())
                m->StartRescueServerRpc(NetworkObjectId(), rescuer->NetworkObjectId());
            else
                engine::LogError("Server: Could not find rescuer for " + name());
        }
        engine::LogInfo("Server: Rescue request sent to manager for " + name());
    });
    OnServerRpc<>(kEndRescueServerRpc, [this](const net::RpcParams& p) {
        engine::LogInfo(engine::Format("Server: Ending rescue for {0}, called by client {1}", name(),
                                       p.Receive.SenderClientId));
        MultiplayerEndlessManager* m = Coordinator();
        // The sender is checked before the state, so a refused client changes nothing. After that
        // the server's own view of currentState decides: an end request for a penguin that is
        // already Normal gets the warning and never reaches the coordinator.
        if (m && !m->MayAskForRescue(p.Receive.SenderClientId, NetworkObjectId(), true)) {
            engine::LogWarning(engine::Format("Server: Rescue end of {0} asked by client {1} refused: only its own "
                                              "player or its holder may ask",
                                              name(), p.Receive.SenderClientId));
        } else if (currentState.Value() == PlayerState::Fallen) {
            if (m) m->EndRescueServerRpc(NetworkObjectId());
            engine::LogInfo("Server: Rescue end request sent to manager for " + name());
        } else {
            engine::LogWarning(engine::Format("Server: EndRescueServerRpc called but {0} is not in Fallen state ({1})",
                                              name(), ToString(currentState.Value())));
            // isEndingRescue is a plain local field, so the server can clear it just for a penguin
            // it owns itself. Without the reset, Ready would go on returning early and that
            // penguin could not ask again.
            if (IsOwner()) isEndingRescue = false;
        }
    });
    OnServerRpc<>(kForceRestoreOwnershipServerRpc, [this](const net::RpcParams& p) {
        engine::LogInfo("Server: Force restoring ownership for " + name());
        MultiplayerEndlessManager* m = Coordinator();
        // Holds to the same wide permission as ending a rescue, but without a state check, because
        // a restore may be needed in whatever state the penguin was left.
        if (m && !m->MayAskForRescue(p.Receive.SenderClientId, NetworkObjectId(), true)) {
            engine::LogWarning(engine::Format("Server: Force restore of {0} asked by client {1} refused", name(),
                                              p.Receive.SenderClientId));
        } else if (m) {
            m->ForceRestoreOwnershipServerRpc(NetworkObjectId());
            engine::LogInfo("Server: Force restored ownership successfully");
        } else {
            engine::LogError("Server: MultiplayerEndlessManager not found for force restore");
        }
    });
}

// The calling side of the procedures registered in the constructor. The callers in this class
// first check that the network manager is listening.
void PlayerStates::StartRescueServerRpc() { CallServerRpc(kStartRescueServerRpc); }
void PlayerStates::EndRescueServerRpc() { CallServerRpc(kEndRescueServerRpc); }
void PlayerStates::ForceRestoreOwnershipServerRpc() { CallServerRpc(kForceRestoreOwnershipServerRpc); }

// ------------------------------------------------------------------ lifecycle

void PlayerStates::Start() {
    // Until this has run the references are empty, which is why the control code tests playerMove
    // and Update tests climberPlayer before use.
    playerMove = gameObject()->GetComponent<PlayerMove>();
    climberPlayer = gameObject()->GetComponent<ClimberPlayer>();
    netcode = gameObject()->GetComponent<KelvaroNetcode>();
}

// Registers the penguin's owner with the coordinator on the server, then attaches the change
// handlers. The state and loan handlers go on every peer; the rest are split, so the owner watches
// its own body while the other peer watches the start, game-over and restart flags.
void PlayerStates::OnNetworkSpawn() {
    MultiplayerEndlessManager* m = Coordinator();
    if (IsServer() && m) m->RegisterPlayerOwnership(NetworkObjectId(), OwnerClientId());
    Subscribe(currentState, [this](const PlayerState& o, const PlayerState& n) { OnStateChanged(o, n); });
    Subscribe(isOwnershipTransferred, [this](const bool& o, const bool& n) { OnOwnershipTransferChanged(o, n); });
    // Who listens to what is fixed by the ownership at spawn; a rescue's loan does not move it.
    if (IsOwner()) {
        // These writes come before the two subscriptions below, so setting the starting values
        // does not run the grounded handler. They equal the declared defaults and matter when the
        // variables still hold values from before.
        if (isRealOwner) {
            isSwimming.SetValue(false);
            isGrounded.SetValue(true);
        }
        Subscribe(isSwimming, [](const bool& o, const bool& n) {
            engine::LogInfo("My swimming changed from: " + Bool(o) + " to " + Bool(n));
        });
        Subscribe(isGrounded, [this](const bool& o, const bool& n) { OnGroundedChanged(o, n); });
    } else {
        Subscribe(isStart, [this](const bool& o, const bool& n) { OtherStart(o, n); });
        Subscribe(isGameOver, [this](const bool& o, const bool& n) { OtherGameOver(o, n); });
        Subscribe(isRestart, [this](const bool& o, const bool& n) { OtherRestart(o, n); });
    }
}

void PlayerStates::OnNetworkDespawn() { Unsubscribe(); }

// Runs the removers that Subscribe stored, then empties the list. Clearing it keeps a second call
// from removing the same ids again, and lets a later spawn attach each handler once instead of
// twice.
void PlayerStates::Unsubscribe() {
    for (auto& remove : unsubscribers_) remove();
    unsubscribers_.clear();
}

// Writes no state here. The coordinator looks after the state during a loan, and a write from this
// hook could collide with it.
void PlayerStates::OnGainedOwnership() {
    engine::LogInfo(name() + " gained ownership - will let Manager handle state updates");
}

void PlayerStates::OnLostOwnership() {
    engine::LogInfo(name() + " lost ownership - will let Manager handle state updates");
}

// ------------------------------------------------------------------ every frame

void PlayerStates::Update() {
    GameControl* gc = GameControl::inst.get();
    // Outside play nothing is mirrored and the control rule does not run, so the variables and the
    // mover keep what they last had.
    if (!gc || !gc->isPlaying) return;
    if (IsOwner()) {
        if (ClimberPlayer* cl = climberPlayer.get()) {
            // Compares first, so a value is written when it differs and not on every frame.
            if (isGrounded.Value() != cl->m_Grounded) isGrounded.SetValue(cl->m_Grounded);
            bool swimming = cl->swimming;
            // A crossing counts when the replicated value and this peer's memory of the last frame
            // both differ from the body. Suppose a peer receives a penguin that is already
            // swimming: isSwimming is true and so is the body, so EnteredWater does not run a
            // second time. The memory below still becomes true, and the later exit reaches
            // LeftWater on that peer.
            if (isSwimming.Value() != swimming) {
                isSwimming.SetValue(swimming);
                if (swimming && !wasSwimmingLastFrame)
                    EnteredWater();
                else if (!swimming && wasSwimmingLastFrame)
                    LeftWater();
            }
            // Updated after the comparison; moving it up would make the two values equal and hide
            // every entry and exit.
            wasSwimmingLastFrame = swimming;
        }
    }
    // Called after the mirroring, so a state written by EnteredWater or LeftWater can take effect
    // on the controls in the same frame.
    ApplyControlRule();
}

// Derives the mover's switch from the state. Normal and Rescuing allow control, Fallen and
// AuthorityTransfer forbid it. Update repeats this each frame of play, so on the owning peer a
// switch set elsewhere lasts until the next pass.
void PlayerStates::ApplyControlRule() {
    if (!IsOwner()) return;
    PlayerMove* move = playerMove.get();
    if (!move) return;
    PlayerState s = currentState.Value();
    bool allowed = s == PlayerState::Normal || s == PlayerState::Rescuing;
    // The loan flag counts in transfer mode alone: a Normal penguin with the flag set is locked
    // there, but stays free in the simple rescue.
    if (UseTransferRescue()) allowed = allowed && !isOwnershipTransferred.Value();
    if (move->enabled() != allowed) move->setEnabled(allowed);
    // A jump still being charged when control is withdrawn is broken off, so it does not stay
    // pending behind a disabled mover.
    if (!allowed && move->charging) move->InterruptCharging();
}

// The coordinator's answer overrides this penguin's own flag, which counts only when there is no
// coordinator.
bool PlayerStates::UseTransferRescue() const {
    if (MultiplayerEndlessManager* m = Coordinator()) return m->IsDistributedAuthorityEnabled(this);
    return enableDistributedAuthority;
}

// Differs from ApplyControlRule in two ways: it looks at the loan flag in both rescue modes, and
// it does not ask who owns the penguin.
bool PlayerStates::HasControl() const {
    PlayerState s = currentState.Value();
    return !isOwnershipTransferred.Value() && (s == PlayerState::Normal || s == PlayerState::Rescuing);
}

bool PlayerStates::ShouldUseHeavyMovement() const { return !UseTransferRescue() && IsRescuing(); }

// ------------------------------------------------------------------ partner lookups

PlayerStates* PlayerStates::GetOtherPlayer() const {
    // The coordinator holds the pair in two slots, ownerState and otherState. Finding this object
    // in one slot means the partner is in the other.
    MultiplayerEndlessManager* m = Coordinator();
    if (!m) {
        engine::LogError("MultiplayerEndlessManager not found!");
        return nullptr;
    }
    // If the matching slot is found but its counterpart is empty, the result is null without an
    // error line, so callers still have to test it.
    if (m->ownerState.get() == this) return m->otherState.get();
    if (m->otherState.get() == this) return m->ownerState.get();
    engine::LogError("PlayerStates " + name() + " not found in manager!");
    return nullptr;
}

PlayerStates* PlayerStates::GetOtherPlayerOnServer() const {
    MultiplayerEndlessManager* m = Coordinator();
    if (!m) {
        engine::LogError("Server: MultiplayerEndlessManager not found!");
        return nullptr;
    }
    PlayerStates* other = nullptr;
    if (m->ownerState.get() == this)
        other = m->otherState.get();
    else if (m->otherState.get() == this)
        other = m->ownerState.get();
    // The partner must also be spawned, because the caller passes its network id on to the
    // coordinator. An unknown penguin, an empty slot and an unspawned partner all end in this one
    // error.
    if (!other || !other->IsSpawned()) {
        engine::LogError("Server: Could not find other player for " + name());
        return nullptr;
    }
    return other;
}

// ------------------------------------------------------------------ flags

void PlayerStates::SetGameStart(bool value) {
    // The variable is writable by the owner alone. The extra isRealOwner test keeps a peer that
    // merely holds the penguin on loan from announcing a start for it.
    if (IsOwner() && isRealOwner) isStart.SetValue(value);
}

void PlayerStates::SetGameRestart(bool value) {
    // Needs ownership but not isRealOwner, unlike the start flag, so the current holder of a lent
    // penguin can write it too.
    if (IsOwner()) isRestart.SetValue(value);
}

void PlayerStates::SetGameOver(bool value) {
    if (IsOwner()) isGameOver.SetValue(value);
}

// With a coordinator the end of the run goes through the server. Without one the real owner raises
// isGameOver, and the partner's peer picks that up in OtherGameOver.
void PlayerStates::TriggerGameOver() {
    engine::LogInfo(name() + " triggering game over");
    if (MultiplayerEndlessManager* m = Coordinator())
        m->HandleGameOverServerRpc();
    else if (IsOwner() && isRealOwner)
        SetGameOver(true);
}

void PlayerStates::OtherStart(bool /*previous*/, bool current) {
    // Reacts to the flag being raised and not to its being cleared. The game-over and restart
    // followers do the same, so resetting a flag for the next run triggers nothing.
    if (!current) return;
    GameControl* gc = GameControl::inst.get();
    MultiplayerEndlessManager* m = Coordinator();
    if (gc && !gc->isStarted && !(m && m->isOver)) engine::LogInfo("Other initiated START event!");
}

void PlayerStates::OtherGameOver(bool /*previous*/, bool current) {
    if (!current) return;
    GameControl* gc = GameControl::inst.get();
    // A run that has already ended here is left alone, as is one the coordinator already counts as
    // over. This keeps the two peers from answering each other's game-over flag with further
    // requests.
    if (!gc || gc->isGameOver) return;
    MultiplayerEndlessManager* m = Coordinator();
    if (m) {
        if (m->isOver) return;
        engine::LogInfo("Other is in game over - using Manager to coordinate");
        m->HandleGameOverServerRpc();
    } else {
        engine::LogError("Manager not available for game over coordination!");
        gc->GameOver();
    }
}

void PlayerStates::OtherRestart(bool /*previous*/, bool current) {
    if (!current) return;
    GameControl* gc = GameControl::inst.get();
    // A restart is followed only from a finished run; the flag arriving in the middle of play is
    // ignored.
    if (!gc || !gc->isGameOver) return;
    if (MultiplayerEndlessManager* m = Coordinator()) {
        engine::LogInfo("Other is restarting - using Manager to coordinate");
        m->HandleGameRestartServerRpc();
    } else {
        engine::LogError("Manager not available for restart coordination!");
        gc->Restart();
    }
}

// ------------------------------------------------------------------ state changes

void PlayerStates::OnStateChanged(PlayerState previous, PlayerState current) {
    // Runs on every peer that has the penguin spawned. It mostly logs, since the controls are not
    // switched here: ApplyControlRule reads the same state on its own.
    engine::LogInfo(engine::Format("{0} state changed: {1} -> {2}", name(), ToString(previous), ToString(current)));
    // Leaving Fallen, for instance to Normal, marks the rescue as over and rearms Ready for the
    // next fall. Other changes leave the flag as it is.
    if (previous == PlayerState::Fallen && current != PlayerState::Fallen) {
        isEndingRescue = false;
        engine::LogInfo(name() + " reset ending rescue flag");
    }
    switch (current) {
        case PlayerState::AuthorityTransfer:
            engine::LogInfo(name() + " is in authority transfer - controls locked");
            break;
        case PlayerState::Rescuing:
            engine::LogInfo(name() + " is now rescuing - will control both players");
            break;
        case PlayerState::Fallen:
            engine::LogInfo(name() + " is now fallen - ownership will be transferred");
            break;
        case PlayerState::Normal:
            break;
    }
}

void PlayerStates::OnOwnershipTransferChanged(bool previous, bool current) {
    // Just a log entry; the lock that goes with a loan comes from ApplyControlRule, which reads
    // the variable directly.
    engine::LogInfo(engine::Format("Ownership transfer changed from {0} to {1} for {2}", previous, current, name()));
    engine::LogInfo(name() + (current ? " ownership transferred to rescuer" : " ownership restored to original owner"));
}

void PlayerStates::OnGroundedChanged(bool previous, bool current) {
    engine::LogInfo(name() + " - My grounded changed from: " + Bool(previous) + " to " + Bool(current));
    // A landing ends the rescue only on the change from false to true while Fallen. A landing in
    // Normal, or a takeoff from true to false, is merely logged.
    if (currentState.Value() == PlayerState::Fallen && !previous && current && !isEndingRescue) {
        engine::LogInfo("Fallen player " + name() + " became grounded - rescue complete!");
        Ready();
    }
}

void PlayerStates::Ready() {
    // Repeats the tests of OnGroundedChanged because this method is public and can be called
    // directly. Repeated calls during one rescue therefore do nothing.
    if (currentState.Value() != PlayerState::Fallen || isEndingRescue) return;
    engine::LogInfo(name() + " is ready - checking rescue mode");
    // Set before the request goes out, so that a second landing while the server is still working
    // does not send another. It is cleared when the state leaves Fallen, when the server turns
    // down its own penguin, or at the end of the simple rescue.
    isEndingRescue = true;
    if (UseTransferRescue()) {
        engine::LogInfo(name() + " calling distributed authority EndRescueServerRpc");
        net::NetworkManager* nm = Manager();
        if (nm && nm->IsListening())
            EndRescueServerRpc();
        else
            engine::LogWarning(name() + ": cannot end the rescue without a network");
    } else {
        engine::LogInfo(name() + " calling simple rescue end");
        StartSimpleRescueEndSequence();
    }
}

// ------------------------------------------------------------------ water

void PlayerStates::EnteredWater() {
    // Update calls this on the owning peer alone. A penguin that is already in a rescue state
    // starts nothing new, so one fall leads to one rescue.
    if (currentState.Value() != PlayerState::Normal) return;
    engine::LogInfo(name() + " entered water - checking if rescue is possible");
    PlayerStates* partner = GetOtherPlayer();
    if (!partner) {
        engine::LogError("Cannot find other player for rescue!");
        return;
    }
    // Fallen is the one partner state that rules out a rescue; a partner in Normal, Rescuing or
    // AuthorityTransfer passes.
    if (partner->currentState.Value() != PlayerState::Fallen) {
        engine::LogInfo("Other player " + partner->name() + " is available to rescue");
        if (UseTransferRescue()) {
            engine::LogInfo("Distributed Authority ENABLED - starting ownership transfer rescue");
            StartRescueSequence();
        } else {
            engine::LogInfo("Distributed Authority DISABLED - starting simple rescue (heavy movement)");
            StartSimpleRescueSequence();
        }
        return;
    }
    engine::LogInfo(engine::Format("Other player {0} is not in Normal state ({1}) - cannot rescue! Triggering game over.",
                                   partner->name(), ToString(partner->currentState.Value())));
    // Both penguins in the water: the run ends on both peers.
    TriggerGameOver();
}

void PlayerStates::LeftWater() {
    // Leaving the water matters only for a penguin being rescued; any other swimmer just has its
    // isSwimming value updated.
    if (currentState.Value() != PlayerState::Fallen) return;
    engine::LogInfo(name() + " exited water - ending rescue sequence");
    if (UseTransferRescue()) {
        engine::LogInfo("Distributed Authority ENABLED - ending ownership transfer rescue");
        StartRescueEndSequence();
    } else {
        engine::LogInfo("Distributed Authority DISABLED - ending simple rescue");
        StartSimpleRescueEndSequence();
    }
}

// ------------------------------------------------------------------ messages and locks

void PlayerStates::ShowTransferMessage(const std::string& message, float /*duration*/) {
    // The text goes to the log, while the panel is merely switched on and stays up until
    // HideTransferMessage. The panel may be absent.
    if (engine::GameObject* ui = transferMessageUI.get()) ui->SetActive(true);
    engine::LogInfo("TRANSFER MESSAGE: " + message);
}

void PlayerStates::HideTransferMessage() {
    if (engine::GameObject* ui = transferMessageUI.get()) ui->SetActive(false);
}

// Switches the mover without looking at state or ownership, so it also works on this peer's copy
// of the partner.
void PlayerStates::SetLocalControlLock(bool locked) {
    PlayerMove* move = playerMove.get();
    if (!move) return;
    move->setEnabled(!locked);
    if (locked && move->charging) move->InterruptCharging();
}

// Accepts null, because the routines below look the partner up again after their waits and it may
// be gone by then.
void PlayerStates::SetMoveEnabled(PlayerStates* who, bool on) {
    if (who)
        if (PlayerMove* move = who->playerMove.get()) move->setEnabled(on);
}

// ------------------------------------------------------------------ the transfer rescue

void PlayerStates::StartRescueSequence() {
    ShowTransferMessage("Rescue starting (distributed authority)...");
    PlayerStates* partner = GetOtherPlayer();
    // Both penguins are locked before the first wait, so neither is steered from this call while
    // the request is being prepared.
    SetLocalControlLock(true);
    if (partner) partner->SetLocalControlLock(true);
    // The routines outlive this call, so they keep a reference that is looked up again at the time
    // of use instead of a raw pointer.
    engine::Ref<PlayerStates> y(partner);
    StartCoroutine(RescueSequence(y));
    StartCoroutine(RescueTimeout(y));
}

// Sends the start request after 0.5 s and unlocks the partner at 1.0 s, a second step that gives
// the server time to change the states. This penguin is not unlocked here, because it is the one
// in the water.
engine::Routine PlayerStates::RescueSequence(engine::Ref<PlayerStates> partner) {
    co_await engine::WaitForSeconds(kRescueStepSeconds);
    net::NetworkManager* nm = Manager();
    if (nm && nm->IsListening())
        StartRescueServerRpc();
    else
        engine::LogWarning(name() + ": cannot start the rescue without a network");
    co_await engine::WaitForSeconds(kRescueStepSeconds);
    if (PlayerStates* y = partner.get()) {
        // A partner that is not Rescuing by now only adds a warning; it is unlocked either way, so
        // a late or lost answer does not leave it locked by this sequence.
        if (y->currentState.Value() != PlayerState::Rescuing)
            engine::LogWarning(
                engine::Format("Rescuer state mismatch - forcing unlock. State: {0}", ToString(y->currentState.Value())));
        SetMoveEnabled(y, true);
    }
    HideTransferMessage();
}

engine::Routine PlayerStates::RescueTimeout(engine::Ref<PlayerStates> partner) {
    co_await engine::WaitForSeconds(kRescueTimeoutSeconds);
    // The state is read after the 5 s wait, not when the rescue began. A penguin that is Normal
    // again by then is left alone.
    if (RescueState(currentState.Value())) {
        engine::LogWarning("Rescue sequence timeout - forcing unlock for " + name());
        SetMoveEnabled(this, true);
        SetMoveEnabled(partner.get(), true);
    }
}

void PlayerStates::StartRescueEndSequence() {
    ShowTransferMessage("Rescue complete (distributed authority)...");
    PlayerStates* partner = GetOtherPlayer();
    SetLocalControlLock(true);
    if (partner) partner->SetLocalControlLock(true);
    engine::Ref<PlayerStates> y(partner);
    StartCoroutine(RescueEndSequence(y));
    StartCoroutine(RescueEndTimeout(y));
}

// The mirror of RescueSequence: the end request goes out at 0.5 s and the unlock follows at 1.0 s.
// Here both penguins are switched on, since neither is being rescued any longer.
engine::Routine PlayerStates::RescueEndSequence(engine::Ref<PlayerStates> partner) {
    co_await engine::WaitForSeconds(kRescueStepSeconds);
    net::NetworkManager* nm = Manager();
    if (nm && nm->IsListening())
        EndRescueServerRpc();
    else
        engine::LogWarning(name() + ": cannot end the rescue without a network");
    co_await engine::WaitForSeconds(kRescueStepSeconds);
    SetMoveEnabled(this, true);
    SetMoveEnabled(partner.get(), true);
    HideTransferMessage();
}

engine::Routine PlayerStates::RescueEndTimeout(engine::Ref<PlayerStates> partner) {
    co_await engine::WaitForSeconds(kRescueTimeoutSeconds);
    engine::LogWarning("Rescue end sequence timeout - forcing unlock for " + name());
    // Switches both movers on whatever the state is, where RescueTimeout first checks for an
    // unfinished rescue.
    SetMoveEnabled(this, true);
    SetMoveEnabled(partner.get(), true);
}

// ------------------------------------------------------------------ the simple rescue

void PlayerStates::StartSimpleRescueSequence() {
    ShowTransferMessage("Rescue starting (simple mode)...");
    // States are writable by the owner alone, so each penguin is changed only if this peer owns
    // it. No server request is involved: once this penguin is Fallen, the control rule locks it
    // and the partner can go on playing.
    if (IsOwner()) {
        currentState.SetValue(PlayerState::Fallen);
        engine::LogInfo(name() + " set to Fallen state (simple rescue)");
    }
    PlayerStates* partner = GetOtherPlayer();
    if (partner && partner->IsOwner()) {
        partner->currentState.SetValue(PlayerState::Rescuing);
        engine::LogInfo(partner->name() + " set to Rescuing state (simple rescue)");
    }
    StartCoroutine(SimpleRescueActive());
}

// Changes no state; it takes the message down after 0.5 s.
engine::Routine PlayerStates::SimpleRescueActive() {
    co_await engine::WaitForSeconds(kRescueStepSeconds);
    engine::LogInfo("Simple rescue active - " + name() + " can be rescued by movement");
    HideTransferMessage();
}

void PlayerStates::StartSimpleRescueEndSequence() {
    ShowTransferMessage("Rescue complete (simple mode)...");
    if (IsOwner()) {
        // Normal is published at once, so control returns without waiting for the message to
        // disappear.
        currentState.SetValue(PlayerState::Normal);
        engine::LogInfo(name() + " set to Normal state (simple rescue end)");
    }
    PlayerStates* partner = GetOtherPlayer();
    // The IsRescuing test keeps the reset to its own rescue: a partner that is Fallen stays Fallen
    // instead of being turned Normal.
    if (partner && partner->IsOwner() && partner->IsRescuing()) {
        partner->currentState.SetValue(PlayerState::Normal);
        engine::LogInfo(partner->name() + " set to Normal state (simple rescue end)");
    }
    StartCoroutine(SimpleRescueCompleted());
}

engine::Routine PlayerStates::SimpleRescueCompleted() {
    co_await engine::WaitForSeconds(kRescueStepSeconds);
    engine::LogInfo("Simple rescue completed for " + name());
    HideTransferMessage();
    // Also covers the case where the write above was skipped because this peer does not own the
    // penguin, when no change out of Fallen would clear the flag here.
    isEndingRescue = false;
}

// ------------------------------------------------------------------ forced restore

void PlayerStates::ForceRestoreOwnership() {
    MultiplayerEndlessManager* m = Coordinator();
    if (!m) {
        engine::LogError("MultiplayerEndlessManager not found!");
        return;
    }
    // Asks for the stored owner first, so a penguin without one costs no server call. The id found
    // here is used for the log and not sent; the server procedure passes just the penguin's
    // network id to the coordinator.
    uint64_t stored = m->GetOriginalOwner(NetworkObjectId());
    if (stored == MultiplayerEndlessManager::kNoOwner) {
        engine::LogInfo("No stored original owner for " + name());
        return;
    }
    engine::LogInfo(engine::Format("Force restoring ownership of {0} to {1}", name(), stored));
    net::NetworkManager* nm = Manager();
    if (nm && nm->IsListening())
        ForceRestoreOwnershipServerRpc();
    else
        engine::LogWarning(name() + ": cannot restore ownership without a network");
}
