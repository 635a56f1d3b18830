// PlayerStates: the replicated state of one networked penguin, beside its PlayerMove and
// ClimberPlayer. The peer that owns the penguin publishes its start, restart and game-over
// flags, its rescue state and its grounded / swimming state; the other peer follows the flags.
// Every frame of play it decides whether the owner's jump controls are enabled. It also runs the
// rescue of a penguin that fell into the water while its partner still stands on the ice: the
// simple rescue (only the fallen penguin's state changes) or the transfer rescue (the server
// lends the fallen penguin to the partner's peer and gives it back afterwards).
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "coop/PlayerState.h"
#include "platform/engine/engine.h"
#include "platform/net/network_behaviour.h"

class PlayerMove;
class ClimberPlayer;
class KelvaroNetcode;
class MultiplayerEndlessManager;

class PlayerStates : public net::NetworkBehaviour {
public:
    static constexpr uint32_t kStartRescueServerRpc = 2586936511u;
    static constexpr uint32_t kEndRescueServerRpc = 852657544u;
    static constexpr uint32_t kForceRestoreOwnershipServerRpc = 2623339035u;
    // Scaled seconds of the rescue sequences: each step, and the safety time-out.
    static constexpr float kRescueStepSeconds = 0.5f, kRescueTimeoutSeconds = 5;

    PlayerStates();

    // Replicated, readable by all, written by the peer owning the penguin at the time.
    net::NetworkVariable<bool> isStart{false, net::NetworkVariableReadPermission::Everyone,
                                       net::NetworkVariableWritePermission::Owner};
    net::NetworkVariable<bool> isRestart{false, net::NetworkVariableReadPermission::Everyone,
                                         net::NetworkVariableWritePermission::Owner};
    net::NetworkVariable<bool> isGameOver{false, net::NetworkVariableReadPermission::Everyone,
                                          net::NetworkVariableWritePermission::Owner};
    net::NetworkVariable<PlayerState> currentState{PlayerState::Normal, net::NetworkVariableReadPermission::Everyone,
                                                   net::NetworkVariableWritePermission::Owner};
    net::NetworkVariable<bool> isGrounded{true, net::NetworkVariableReadPermission::Everyone,
                                          net::NetworkVariableWritePermission::Owner};
    net::NetworkVariable<bool> isSwimming{false, net::NetworkVariableReadPermission::Everyone,
                                          net::NetworkVariableWritePermission::Owner};
    net::NetworkVariable<bool> isOwnershipTransferred{false, net::NetworkVariableReadPermission::Everyone,
                                                      net::NetworkVariableWritePermission::Owner};

    bool enableDistributedAuthority = true;  // this penguin may take part in the transfer rescue
    bool isRealOwner = false;                // this peer owned it at the hand-over (set by the coordinator)
    engine::Ref<PlayerMove> playerMove;      // found on the first frame
    engine::Ref<ClimberPlayer> climberPlayer;
    engine::Ref<KelvaroNetcode> netcode;     // the transform smoother; only kept
    bool wasSwimmingLastFrame = false;
    bool isEndingRescue = false;             // this peer began ending the rescue
    engine::Ref<engine::GameObject> transferMessageUI;  // the rescue message panel; may be absent

    void Start() override;
    void Update() override;
    void OnNetworkSpawn() override;
    void OnNetworkDespawn() override;
    void OnGainedOwnership() override;
    void OnLostOwnership() override;

    // The fallen penguin is safe again (it came to rest on an ice floe).
    void Ready();
    // Hooks of ClimberPlayer (every physics step and on landing); they do nothing.
    void Grounded(bool) {}
    void Swimming(bool) {}
    void Jumping(bool) {}

    // Writes the flag when this peer owns the penguin (isStart: and it is the real owner).
    void SetGameStart(bool value);
    void SetGameRestart(bool value);
    void SetGameOver(bool value);
    // Ends the run through the coordinator (or locally without one).
    void TriggerGameOver();

    // Controls allowed: not lent to the partner, and Normal or Rescuing.
    bool HasControl() const;
    bool IsRescuing() const { return currentState.Value() == PlayerState::Rescuing; }
    bool IsFallen() const { return currentState.Value() == PlayerState::Fallen; }
    PlayerStates* ConnectedPlayer() const { return GetOtherPlayer(); }
    // The simple rescue applies and this penguin is Rescuing (read by nothing).
    bool ShouldUseHeavyMovement() const;
    // A fresh copy of HasControl; writing into it would change nothing.
    bool myTurn() const { return HasControl(); }

    // The partner's component through the coordinator, or null (logged).
    PlayerStates* GetOtherPlayer() const;
    // The same, the partner also spawned (server-side wording of the errors).
    PlayerStates* GetOtherPlayerOnServer() const;
    // Asks the server to give the penguin back to the owner the coordinator stored for it.
    void ForceRestoreOwnership();

    // Server procedures on this penguin (no payload).
    void StartRescueServerRpc();
    void EndRescueServerRpc();
    void ForceRestoreOwnershipServerRpc();

    // Whether this penguin uses the transfer rescue (the coordinator's answer, else its own flag).
    bool UseTransferRescue() const;

    // The transfer rescue's routines and the simple rescue's steps (run on the fallen penguin).
    void StartRescueSequence();
    void StartRescueEndSequence();
    void StartSimpleRescueSequence();
    void StartSimpleRescueEndSequence();
    void ShowTransferMessage(const std::string& message, float duration = 0);
    void HideTransferMessage();
    void SetLocalControlLock(bool locked);

private:
    void OnStateChanged(PlayerState previous, PlayerState current);
    void OnOwnershipTransferChanged(bool previous, bool current);
    void OnGroundedChanged(bool previous, bool current);
    void OtherStart(bool previous, bool current);
    void OtherGameOver(bool previous, bool current);
    void OtherRestart(bool previous, bool current);
    void EnteredWater();
    void LeftWater();
    void ApplyControlRule();
    static void SetMoveEnabled(PlayerStates* who, bool on);
    engine::Routine RescueSequence(engine::Ref<PlayerStates> partner);
    engine::Routine RescueTimeout(engine::Ref<PlayerStates> partner);
    engine::Routine RescueEndSequence(engine::Ref<PlayerStates> partner);
    engine::Routine RescueEndTimeout(engine::Ref<PlayerStates> partner);
    engine::Routine SimpleRescueActive();
    engine::Routine SimpleRescueCompleted();
    void Unsubscribe();

    // Change handlers added at spawn, removed at despawn.
    std::vector<std::function<void()>> unsubscribers_;
    template <class T, class F>
    void Subscribe(net::NetworkVariable<T>& v, F&& fn) {
        int id = v.OnValueChanged.Add(std::forward<F>(fn));
        unsubscribers_.push_back([&v, id] { v.OnValueChanged.Remove(id); });
    }
};
