// ClimberPlayer: the physics state of one networked penguin, evaluated on every peer.
//
// Every physics step the grounding probe looks for an ice "Head" under the feet; the penguin
// grounds only when almost at rest (squared speed below kGroundedSqrSpeed), brakes hard while it
// stands (damping x kGroundedDampingFactor) and never exceeds config.maxVelX. Every frame the
// ground tests of `config` decide water and air; a penguin that climbs out of the water keeps
// swimming until it has stood dry for waterExitBufferTime. Entering the water slows it and
// shortens (own penguin) or slackens (partner's) the online rope. Only the peer that owns the
// penguin ends the run for drowning.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/engine.h"
#include "platform/physics/layer_mask.h"
#include "world/Conf.h"

namespace physics {
class Collider2D;
class Rigidbody2D;
}  // namespace physics
namespace render {
class SpriteRenderer;
struct Sprite;
}  // namespace render
class PenguinAnimator;
class PlayerStates;

class ClimberPlayer : public engine::Component {
  public:
    // A grounding contact counts only below this squared speed (m^2/s^2).
    static constexpr float kGroundedSqrSpeed = 0.05f;
    // Linear damping while grounded, as a multiple of the body's own.
    static constexpr float kGroundedDampingFactor = 100;
    // Distance (m, in x and y) from the main camera beyond which a penguin in the water is lost.
    static constexpr float kDrownDistance = 15;
    // Masses (kg) out of and in the water.
    static constexpr float kNormalMass = 10, kWaterMass = 1;
    // Entering the water divides the velocity by this.
    static constexpr float kWaterSlowdown = 5;
    // Share of the rope's pull length kept while the own penguin swims.
    static constexpr float kLimitedRopeFactor = 0.75f;

    std::shared_ptr<Conf> config;                     // tuning asset
    engine::Ref<engine::GameObject> m_CeilingCheck;   // child "CeillingCheck"; unused
    engine::Ref<engine::GameObject> m_GroundCheck;    // child "GroundCheck": centre of the probe
    engine::Ref<physics::Rigidbody2D> m_Rigidbody2D;  // own body
    engine::Ref<physics::Collider2D> m_Collider;      // own collider; unused
    engine::Ref<PenguinAnimator> m_Anim;              // bools "Ground" and "Swimming"
    bool m_Grounded = false;
    bool swimming = false;
    float k_GroundedRadius = 0.3f;  // m, radius of the grounding probe
    bool jumping = false;           // a jump was thrown and has not landed
    bool red = false;               // unused
    float timeSplash = 0;           // unused
    // Sprite set of the legacy skin path ("static": one per engine).
    static engine::PerEngine<std::vector<std::shared_ptr<render::Sprite>>> skins;
    physics::LayerMask m_WhatIsGround;                      // layers the probe searches
    physics::LayerMask m_WhatIsPlayer;                      // unused
    engine::Ref<render::SpriteRenderer> spr;                // unused
    engine::Ref<engine::GameObject> lastParent, curParent;  // unused
    engine::Ref<PlayerStates> ps;                           // own replicated state
    float waterTime = 0, airTime = 0;                       // unused
    std::vector<engine::Ref<physics::Collider2D>>
        colliders;  // every collider of the penguin, at start
    std::string SceneName;
    bool inWater = false, movingUp = false, inAir = false;
    bool prevInWater = false, prevInAir = false, prevGround = false;
    bool isAlive = true;               // cleared when the drowning loss fires
    float waterExitBufferTime = 0.5f;  // s of dry standing that ends swimming
    float currentExitTimer = 0;        // s
    bool isExitingWater = false;
    float startFriction = 0;  // body's linear damping at start
    bool wasRecentlySwimming = false;

    // Marks the penguin grounded and ready (argument unused).
    void SiapMain(physics::Collider2D* c);
    // Slows the penguin and adjusts the online rope for a penguin in the water.
    void WaterEnter();
    // Undoes WaterEnter's rope flag.
    void WaterExit();
    void DisableAllColliders();
    void EnableAllColliders();
    // Legacy skin path: every sprite under "Char/" + tipe, matched by name.
    static void LoadSkin(const std::string& tipe);
    void ChangeSkin();

    // Whether this peer owns the penguin now (its PlayerStates, else its network object).
    bool OwnedHere() const;

    void Start() override;
    void FixedUpdate() override;  // grounding probe, damping, speed cap
    void Update() override;       // water and air, exit buffer, drowning loss
    void OnCollisionEnter2D(physics::Collision2D& c) override;

  private:
    void Probe();
    void TurnUpright();
    void SpawnSmoke(engine::Vector2 point);
    void SetMass(float m);
    void SetColliders(bool on);
    bool started_ = false;
};
