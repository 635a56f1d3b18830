// PlayerControl: turns touches into jumps for the two local penguins ("B" blue = 1, "R" red = 2).
// A held touch or button charges a meter that rises for maxChargeTime, holds full for
// delayDuration, falls, holds empty, and starts again; the penguin squashes, reddens and, at
// full charge, trembles. The release throws it with (jump_x, jump_y) x (0.1 + 0.9 x meter /
// maxChargeTime), only when its Climber is GROUNDED. Classic control (one player): a press
// anywhere charges the rear grounded penguin. Two-player control: a button per penguin.
// Every physics step an airborne penguin gets the extra downward force config.dropForce.
// Nothing runs in the scene "Menu" or in online play (player type multiplayer).
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/engine.h"
#include "world/Conf.h"

namespace physics {
class Rigidbody2D;
}
namespace render {
class SpriteRenderer;
}
class Climber;
class ControlPointer;
class PenguinAnimator;

class PlayerControl : public engine::Component {
public:
    enum class ChargePhase : int32_t { ChargingUp = 0, DelayAtMax = 1, ChargingDown = 2, DelayAtZero = 3 };

    // Trembling at full charge: a position shake of the penguin, repeated without end.
    static constexpr float kTrembleDuration = 0.1f;   // s per shake
    static constexpr float kTrembleStrength = 0.1f;   // m
    static constexpr int kTrembleVibrato = 20;
    static constexpr float kTrembleRandomness = 90;   // degrees
    // Squash at full charge, as factors of the rest scale.
    static constexpr float kSquashX = 1.2f, kSquashY = 0.8f;
    // Looks coming back after a release (s).
    static constexpr float kScaleBackTime = 0.1f, kColorBackTime = 0.2f;
    // Rope-distance pull: beyond this distance (m) the `resister` penguin is pulled with this gain.
    static constexpr float kRopeCheckDistance = 4, kRopePullGain = 50;

    static engine::Instance<PlayerControl> inst;

    std::shared_ptr<Conf> config;                  // tuning asset; dropForce is read here
    bool limited = true;                           // unused
    std::string resister;                          // penguin pulled by CheckRopeDistance
    engine::Ref<engine::GameObject> btBot;         // unused
    engine::Template smoke;                        // contact effect the Climbers copy
    engine::Template fly, splash;                  // unused
    engine::Ref<engine::GameObject> r;             // red penguin "R" (online: the guest's)
    engine::Ref<engine::GameObject> b;             // blue penguin "B" (online: the host's)
    engine::Ref<physics::Rigidbody2D> rbd_b, rbd_r;
    engine::Ref<PenguinAnimator> an_b, an_r;       // unused after start
    engine::Ref<Climber> cl_b, cl_r;
    int who_jump = 0;                              // unused
    float time_start = 0, time_jump = 0, time_startR = 0, time_jumpR = 0, time_startB = 0, time_jumpB = 0;  // unused
    bool botJump = false, upJump = false;          // unused
    float max_time = 0;                            // unused
    float jump_x = 0, jump_y = 0;                  // N*s, full-charge jump impulse (scene setting)
    float acc_x = 0, max_x = 0;                    // unused
    bool chargingB = false, chargingR = false;
    float currentChargeB = 0, currentChargeR = 0;  // s, meter 0 .. maxChargeTime
    float maxChargeTime = 1.5f;                    // s, one rising (and one falling) sweep; squash and tint time
    float chargeStartTimeB = 0, chargeStartTimeR = 0;  // unused
    engine::Vector3 originalScaleB{1, 1, 1}, originalScaleR{1, 1, 1};
    bool isChargingInClassic = false;
    int chargingCharacter = 0;                     // classic charge: 1 blue, 2 red, 0 none
    bool maxChargeReachedB = false, maxChargeReachedR = false;
    ChargePhase chargePhaseB = ChargePhase::ChargingUp, chargePhaseR = ChargePhase::ChargingUp;
    float delayDuration = 0.3f;                    // s, hold at the top and at the bottom
    float phaseStartTimeB = 0, phaseStartTimeR = 0;  // s of game time
    std::vector<engine::Ref<render::SpriteRenderer>> spritesB, spritesR;
    std::vector<engine::Color> originalColorsB, originalColorsR;
    engine::Color chargeColor{1, 0, 0, 1};
    std::vector<std::string> para_ninja;           // CharDB.db.chars at start; unused
    float windV = 0;                               // written by the wind; unused
    int UILayer = 5;                               // layer "UI"
    bool overUI = false;
    std::string SceneName;
    engine::Ref<ControlPointer> controlPointer;

    // Local two-player buttons: blue (Bot) and red (Up) pressed / released.
    void BotJumpDown();
    void UpJumpDown();
    void BotJumpUp();
    void UpJumpUp();

    // Starts a charge of penguin 1 or 2 (others ignored): meter 0, squash and tint tweens.
    void StartCharging(int character);
    // Throws a charging penguin (impulse only in GROUNDED, else logged) and restores its looks.
    void ReleaseJump(int character);
    // Advances the four-phase meter of a charging penguin (once per frame).
    void UpdateChargeCycle(int character);
    // Starts the endless trembling of penguin 1 or 2.
    void StartMaxChargeEffects(int character);
    // Releases every charge, stops all looks at once and hides the flight preview.
    void InterruptCharging();
    // Re-gathers bodies, animators, Climbers, rest scales, sprites and colours of b and r.
    void Init();
    // Loads "Char/" + tipe into Climber's skins, applies it to both penguins, re-records colours.
    void ChangeSkin(const std::string& tipe);
    // Beyond 4 m apart the penguin named `resister` is pulled toward the other (x 50).
    void CheckRopeDistance();
    // True when a UI element on UILayer lies under the pointer.
    bool IsPointerOverUIElement() const;

    // The release factor for a meter value: 0.1 + 0.9 x clamp(meter / maxChargeTime, 0, 1).
    float ReleaseFactor(float meter) const;
    // Penguin 1 or 2 (null otherwise) and its charge state.
    engine::GameObject* Penguin(int character) const;
    bool IsCharging(int character) const;
    float CurrentCharge(int character) const;
    // The penguin a classic press would charge (1, 2, or 0 for none), by position and grounding.
    int ChooseClassicCharacter() const;

    void Awake() override;
    void Start() override;
    void Update() override;
    void FixedUpdate() override;

private:
    bool Gated() const;
    void ClassicControl();
    void TwoPlayerControl();
    void GatherPenguins();
    void ApplyDropForce(physics::Rigidbody2D* rb, Climber* cl);
};
