// PlayerMove: the charged jump of one networked penguin, and the looks and skin its owner shares.
//
// Only the owner charges: the charge grows linearly to full in maxChargeTime and stays full; the
// release throws the penguin with (jump_x, jump_y) x (0.1 + 0.9 x charge) unless it is in the
// water. The owner writes three replicated variables ("isCharging", "chargeProgress",
// "currentSkin"); every peer, the owner included, squashes, tints and shakes the body `b` from
// the changes of the first two, so both screens show the same charge. The owner's skin comes
// from "currentChar"; the other peer checks "currentSkin" 0.1 s after the spawn and every 3 s.
// While airborne the owner's penguin gets the extra drop force of the tuning record. Only the
// owner simulates the body; on the other peer it is kinematic and follows the transform smoother
// (switched again whenever the ownership moves).
//
// It is the run's BotJumper: GameControl.JumpDown/JumpUp reach it through GameControl.myPlayer.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/GameControl.h"
#include "platform/engine/engine.h"
#include "platform/net/network_behaviour.h"
#include "world/Conf.h"

namespace physics {
class Rigidbody2D;
}
namespace render {
class SpriteRenderer;
class TextMesh;
}  // namespace render
class ClimberPlayer;
class MultiplayerTrajectory;
class PenguinAnimator;
class PlayerStates;

class PlayerMove : public net::NetworkBehaviour, public BotJumper {
  public:
    // Squash at full charge, as factors of the rest scale.
    static constexpr float kSquashX = 1.2f, kSquashY = 0.8f;
    // Looks coming back after a charge (s).
    static constexpr float kScaleBackTime = 0.1f, kColorBackTime = 0.2f;
    // Trembling at full charge: an endless position shake of `b`.
    static constexpr float kTrembleDuration = 0.1f, kTrembleStrength = 0.1f,
                           kTrembleRandomness = 90;
    static constexpr int kTrembleVibrato = 20;
    // The non-owner's skin check: first after this delay, then at this period (s).
    static constexpr float kSkinCheckDelay = 0.1f, kSkinCheckPeriod = 3;
    // The release factor at no charge; the rest grows with the charge.
    static constexpr float kMinReleaseFactor = 0.1f;

    PlayerMove();

    std::shared_ptr<Conf> config;                    // tuning asset
    bool limited = true;                             // unused
    std::string resister;                            // unused
    engine::Ref<engine::GameObject> btBot;           // unused
    engine::Template smoke, fly, splash;             // unused
    engine::Ref<engine::GameObject> b;               // visual body: squashed, tinted, shaken
    engine::Ref<engine::GameObject> trianglePlayer;  // marker shown only on the owner's device
    engine::Ref<render::TextMesh> txtName;           // name label (written by the run coordinator)
    engine::Ref<physics::Rigidbody2D> rbd_b;         // own body
    engine::Ref<PenguinAnimator> an_b;               // unused after start
    engine::Ref<ClimberPlayer> cl_b;                 // own physics state
    float time_start = 0, time_jump = 0, time_startB = 0, time_jumpB = 0;  // unused
    bool botJump = false, upJump = false;                                  // unused
    float max_time = 0;                                                    // unused
    float jump_x = 0, jump_y = 0;            // N*s, full-charge jump impulse
    float acc_x = 0, max_x = 0;              // unused
    bool charging = false;                   // the owner is charging
    float currentCharge = 0;                 // s since the charge began (not capped)
    float maxChargeTime = 1.5f;              // s to full charge; also the squash and tint time
    float chargeStartTime = 0;               // game time the charge began
    engine::Vector3 originalScale{1, 1, 1};  // rest scale of `b`
    bool maxChargeReached = false;           // the full-charge trembling runs
    std::vector<engine::Ref<render::SpriteRenderer>> sprites;  // of `b` and its children
    std::vector<engine::Color> originalColors;                 // their colours at start
    engine::Color chargeColor{1, 0, 0, 1};                     // tint at full charge

    // Replicated, written by the owner only (in this order on the wire).
    net::NetworkVariable<bool> isCharging{false, net::NetworkVariableReadPermission::Everyone,
                                          net::NetworkVariableWritePermission::Owner};
    net::NetworkVariable<float> chargeProgress{0.f, net::NetworkVariableReadPermission::Everyone,
                                               net::NetworkVariableWritePermission::Owner};

    std::vector<std::string> para_ninja;         // CharDB.db.chars at start; unused
    float windV = 0;                             // unused
    engine::Ref<engine::GameObject> beltAnchor;  // rope attachment point (the belt object)
    engine::Ref<PlayerStates> state;             // own replicated rescue state
    std::string SceneName;                       // active scene at spawn; unused

    net::NetworkVariable<int32_t> currentSkin{1, net::NetworkVariableReadPermission::Everyone,
                                              net::NetworkVariableWritePermission::Owner};
    int previousSkin = 99999;                             // last skin applied on a non-owner
    engine::Ref<MultiplayerTrajectory> trajectorySystem;  // flight preview, owner only

    // BotJumper: the jump button pressed / released (owner only).
    void BotJumpDown() override;
    void BotJumpUp() override;
    // Releases a running charge (impulse rule as usual) and hides the flight preview.
    void InterruptCharging();

    void StartCharging();
    void ReleaseJump();
    void UpdateCharging();
    void ClassicForce();
    void TwoForce();
    // "You" on the owner's device, "Other" elsewhere.
    std::string IsMeOwner() const;
    // Legacy skin path: "Char/" + tipe through ClimberPlayer, colours re-recorded.
    void ChangeSkin(const std::string& tipe);

    // 0.1 + 0.9 x clamp(charge / maxChargeTime, 0, 1).
    float ReleaseFactor(float charge) const;
    // Applies a skin index to the penguin's LoadSkin (if it has one).
    void ApplySkin(int index);

    void Awake() override;
    void Start() override;
    void FixedUpdate() override;
    void OnDestroy() override;
    void OnNetworkSpawn() override;
    void OnNetworkDespawn() override;
    void OnOwnershipChanged(uint64_t previous, uint64_t current) override;

  private:
    // The peer that owns the penguin simulates its body; elsewhere the body is kinematic and
    // follows the transform smoother.
    void FollowOwnership();
    void GatherLooks();
    void OnChargingChanged(const bool& previous, const bool& current);
    void OnProgressChanged(const float& previous, const float& current);
    void CheckSkin();
    void Unsubscribe();
    bool started_ = false;
    engine::Vector3 restLocalPosition_;
    int chargingHandler_ = 0, progressHandler_ = 0;
};
