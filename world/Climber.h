// Climber: the physics state of one local penguin body ("B" or "R"). Every physics step it
// probes for ice under its feet, keeps the penguin upright and at its mass while it stands,
// and caps its speed; every frame it decides between GROUNDED, JUMPING, IN_WATER and
// BEING_RESCUED from the ground tests of `config`, and ends the run once when the penguin
// lies in the water more than 15 m from the camera. Landing and hit contacts play their
// sounds and leave a puff of smoke.
#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "platform/physics/layer_mask.h"
#include "world/Conf.h"
#include "world/PenguinState.h"

namespace physics {
class Collider2D;
class Rigidbody2D;
}  // namespace physics
namespace render {
class SpriteRenderer;
struct Sprite;
}  // namespace render
class PenguinAnimator;

class Climber : public engine::Component {
public:
    // Distance (m, in x and y) from the main camera beyond which a penguin in the water is lost.
    static constexpr float kDrownDistance = 15;
    // A contact smoke copy lives this long (s) when its template says nothing of its own life.
    static constexpr float kSmokeLifetime = 1.5f;

    std::shared_ptr<Conf> config;                       // the tuning asset (scene setting)
    engine::Ref<engine::GameObject> m_CeilingCheck;     // child "CeillingCheck", found at start; unused
    engine::Ref<engine::GameObject> m_GroundCheck;      // child "GroundCheck": centre of the probe
    engine::Ref<physics::Rigidbody2D> m_Rigidbody2D;    // own body
    engine::Ref<physics::Collider2D> m_Collider;        // own collider, found at start; unused
    engine::Ref<PenguinAnimator> m_Anim;                // gets "Ground" and "Swimming" (scene setting)
    bool m_Grounded = false;                            // the last physics step found ice underneath
    bool swimming = false;
    float k_GroundedRadius = 0.3f;                      // m, radius of the grounding probe
    bool jumping = false;                               // set entering JUMPING, cleared by the landing contact
    bool red = false;                                   // unused
    float timeSplash = 0;                               // unused
    // The sprite set LoadSkin(tipe) loaded last ("static": one per engine).
    static engine::PerEngine<std::vector<std::shared_ptr<render::Sprite>>> skins;
    physics::LayerMask m_WhatIsGround;                  // layers the probe searches
    physics::LayerMask m_WhatIsPlayer;                  // unused
    engine::Ref<render::SpriteRenderer> spr;            // found at start; unused
    engine::Ref<engine::GameObject> lastParent, curParent;  // unused
    // The endless-run platform the penguin last stood on (a Platform, through PlatformLink).
    engine::Ref<engine::Component> lastPlatform;
    engine::Ref<engine::GameObject> otherPlayer;        // unused
    std::string SceneName;                              // active scene's name at start
    bool inWater = false, movingUp = false, inAir = false;
    bool prevInWater = false, prevInAir = false, prevGround = false;
    bool isAlive = true;                                // cleared when the drowning loss fires
    PenguinState currentState = PenguinState::GROUNDED;
    PenguinState previousState = PenguinState::GROUNDED;
    bool enableDebugLogs = false;
    float rescueStabilityTime = 1;                      // s a rescued penguin must stand before GROUNDED
    float rescueTimer = 0;                              // s
    float normalMass = 10;                              // kg out of the water
    float waterMass = 1;                                // kg in the water
    float groundFrictionMultiplier = 100;               // unused
    float startFriction = 0;                            // body's linear damping at start; unused
    bool canJump = false;                               // derived each frame: GROUNDED
    bool needsRescue = false;                           // derived each frame: IN_WATER or BEING_RESCUED
    engine::Ref<engine::GameObject> playerShadow;       // made by PrepareShadowBody

    // No effect when newState is the current state; otherwise records the change and runs
    // newState's entry effects (mass, swimming, jumping, water slow-down, rescue timer).
    void ChangeState(PenguinState newState);
    // Marks the penguin grounded, turns it upright and, in GROUNDED or JUMPING, restores normalMass.
    void SiapMain(physics::Collider2D* c);
    // The jump impulse has been applied: the penguin stops riding its floe at once and rides
    // none until its probe has left the ice (the probe still touches it a step or two).
    void TakeOff();

    bool CanJump() const { return canJump && currentState == PenguinState::GROUNDED; }
    bool NeedsRescue() const { return needsRescue; }
    bool IsInWater() const { return currentState == PenguinState::IN_WATER; }
    bool IsBeingRescued() const { return currentState == PenguinState::BEING_RESCUED; }
    bool IsStable() const { return currentState == PenguinState::GROUNDED; }
    // Recomputes canJump and needsRescue from the state.
    void HandleCurrentState();
    void OnStateExit(PenguinState) {}
    void WaterEnter() {}
    void WaterExit() {}

    // Makes "<name>_Shadow" on layer "Shadow": kinematic body, tag "PlayerBody", circle r 0.1.
    void PrepareShadowBody();
    // Loads every sprite under "Char/" + tipe into `skins`.
    static void LoadSkin(const std::string& tipe);
    // Gives each sprite renderer of the penguin and its children the `skins` sprite of the same name.
    void ChangeSkin();

    void Start() override;
    void FixedUpdate() override;   // grounding probe, animator bools, speed cap
    void Update() override;        // ground tests, state machine, drowning loss
    void OnCollisionEnter2D(physics::Collision2D& c) override;

private:
    // Upright: rotation angle about z set to 0 (body and transform).
    void TurnUpright();
    // Grounding probe: ice under the feet, platform riders, the animator's bools.
    void Probe();
    void RunStateMachine();
    void SpawnSmoke(engine::Vector2 point);
    // Logs the formatted line when debug logs are on; off, nothing is formatted.
    template <class... A>
    void Debug(std::string_view format, const A&... args) const {
        if (enableDebugLogs) engine::LogInfo(engine::Format(format, args...));
    }

    bool takingOff_ = false;
};
