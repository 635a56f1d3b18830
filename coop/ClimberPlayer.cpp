/*
 * Turns contacts and height into the penguin's grounded, swimming and drowned states. The physics
 * step probes for ice and records this and the previous grounding; the frame update reads both to
 * decide water, air and landing, then drives the mass and the shared rope's flags. Both do nothing
 * until Start has run. The animator and PlayerStates are fed from the probe, so a swimming change
 * made in a frame reaches them at the next physics step.
 */
#include "coop/ClimberPlayer.h"

#include "coop/MultiplayerRopeController.h"
#include "coop/PlayerStates.h"
#include "core/GameControl.h"
#include "core/Sfx.h"
#include "platform/net/network_object.h"
#include "platform/physics/physics.h"
#include "platform/render/camera.h"
#include "platform/render/particle_system.h"
#include "platform/render/sprite_renderer.h"
#include "world/FollowPlatform.h"
#include "world/PenguinAnimator.h"
#include "world/PlayerControl.h"

engine::PerEngine<std::vector<std::shared_ptr<render::Sprite>>> ClimberPlayer::skins;

namespace {
// A contact smoke copy lives this long (s) when its template says nothing of its own life.
constexpr float kSmokeLifetime = 1.5f;
}  // namespace

void ClimberPlayer::Start() {
    if (engine::Transform* t = transform().Find("GroundCheck")) m_GroundCheck = t->gameObject();
    if (engine::Transform* t = transform().Find("CeillingCheck")) m_CeilingCheck = t->gameObject();
    m_Rigidbody2D = gameObject()->GetComponent<physics::Rigidbody2D>();
    m_Collider = gameObject()->GetComponent<physics::Collider2D>();
    spr = gameObject()->GetComponent<render::SpriteRenderer>();
    if (!m_Anim) m_Anim = gameObject()->GetComponentInChildren<PenguinAnimator>(true);
    if (!ps) ps = gameObject()->GetComponent<PlayerStates>();
    colliders.clear();
    for (physics::Collider2D* c : gameObject()->GetComponentsInChildren<physics::Collider2D>(true))
        colliders.emplace_back(c);
    if (engine::Scene* s = engine::SceneManager::GetActiveScene()) SceneName = s->name();
    // Must be read before FixedUpdate first changes the damping: a later reading could pick up the
    // grounded value and multiply it again.
    if (physics::Rigidbody2D* rb = m_Rigidbody2D.get()) startFriction = rb->drag();
    if (!config) {
        engine::LogError("ClimberPlayer on " + name() + " has no tuning asset; using the defaults");
        config = std::make_shared<Conf>();
    }
    started_ = true;
}

// With neither component the answer is false, so such a penguin moves the partner's rope flag and
// never ends the run.
bool ClimberPlayer::OwnedHere() const {
    if (PlayerStates* s = ps.get()) return s->IsOwner();
    if (auto* no = gameObject()->GetComponent<net::NetworkObject>()) return no->IsOwner();
    return false;
}

void ClimberPlayer::SetMass(float m) {
    if (physics::Rigidbody2D* rb = m_Rigidbody2D.get())
        if (rb->mass() != m) rb->setMass(m);
}

void ClimberPlayer::TurnUpright() {
    // The angle about z goes to 0 (zeroing a quaternion's z part alone would not leave a rotation).
    if (physics::Rigidbody2D* rb = m_Rigidbody2D.get()) {
        if (rb->rotation() != 0) rb->setRotation(0);
        return;
    }
    engine::Vector3 e = transform().eulerAngles();
    transform().setEulerAngles({e.x, e.y, 0});
}

// Runs for every qualifying Head at every physics step spent standing, not just on landing, so
// anything added here must bear repetition.
void ClimberPlayer::SiapMain(physics::Collider2D* /*c*/) {
    m_Grounded = true;
    swimming = false;
    if (PlayerStates* s = ps.get()) s->Ready();
    TurnUpright();
    SetMass(kNormalMass);
}

void ClimberPlayer::FixedUpdate() {
    if (!started_) return;
    Probe();
    physics::Rigidbody2D* rb = m_Rigidbody2D.get();
    if (!rb) return;
    // Computed from the value saved at Start, so it never compounds: 0.5 becomes 50 on the ice and
    // 0.5 again off it.
    float damping = m_Grounded ? startFriction * kGroundedDampingFactor : startFriction;
    if (rb->drag() != damping) rb->setDrag(damping);
    engine::Vector2 v = rb->velocity();
    // Caps the whole velocity, not just its x part, and keeps the direction: with a limit of 10,
    // (12, 16) becomes (6, 8).
    if (config && v.magnitude() > config->maxVelX)
        rb->setVelocity(v.normalized() * config->maxVelX);
}

void ClimberPlayer::Probe() {
    // Grounding is proved anew each step; the old value is kept so that Update can recognise a
    // landing.
    prevGround = m_Grounded;
    m_Grounded = false;
    physics::Rigidbody2D* rb = m_Rigidbody2D.get();
    engine::Vector3 self = transform().position();
    engine::Vector3 probe = m_GroundCheck ? m_GroundCheck->transform().position() : self;
    // Without a body this is 0 and passes the rest test below. Against the 0.05 limit, 0.2 m/s
    // gives 0.04 and grounds, while 0.25 m/s gives 0.0625 and does not.
    float sqrSpeed = rb ? rb->velocity().sqrMagnitude() : 0.f;
    for (physics::Collider2D* col :
         physics::Physics2D::OverlapCircleAll(probe, k_GroundedRadius, m_WhatIsGround)) {
        engine::GameObject* other = col->gameObject();
        if (other == gameObject() || other->name() != "Head") continue;
        // Compares the penguin's own position, not the probe's, so touching a Head from below or
        // level with it does not ground.
        if (!(self.y > other->transform().position().y)) continue;
        // Only a penguin that has almost come to rest stands on the ice.
        if (!(sqrSpeed < kGroundedSqrSpeed)) continue;
        SiapMain(col);
        if (FollowPlatform* fp = FollowPlatform::instance.get())
            fp->SetPositionSensor({self.x, self.y, 0});
    }

    if (PenguinAnimator* anim = m_Anim.get()) {
        anim->SetBool("Ground", m_Grounded);
        anim->SetBool("Swimming", swimming);
    }
    if (PlayerStates* s = ps.get()) {
        s->Grounded(m_Grounded);
        s->Swimming(swimming);
    }
}

void ClimberPlayer::Update() {
    if (!started_ || !config) return;
    float dt = engine::Time::deltaTime();
    engine::Vector3 pos = transform().position();
    prevInAir = inAir;
    prevInWater = inWater;
    inWater = config->IsBelowGround(pos.y, SceneName, pos.x) && !m_Grounded;
    inAir = config->IsAboveGround(pos.y, SceneName, pos.x) && !m_Grounded;

    if (inWater) {
        isExitingWater = false;
        currentExitTimer = 0;
        swimming = true;
        // Outlives swimming, which SiapMain clears at touchdown; without it the landing test below
        // could not tell a climb out of the water from an ordinary jump.
        wasRecentlySwimming = true;
        SetMass(kWaterMass);
        // Only on the first wet frame; repeating it would divide the velocity again every frame.
        if (!prevInWater) WaterEnter();
    } else if (!prevGround && m_Grounded && wasRecentlySwimming) {
        // prevGround moves on only at a physics step, so several frames can see the same landing
        // and restart the timer. SiapMain has by then restored the mass, so what the wait really
        // holds back is WaterExit and its rope flag.
        isExitingWater = true;
        currentExitTimer = 0;
    }

    if (isExitingWater) {
        currentExitTimer += dt;
        if (inWater || !m_Grounded) {
            // A hop (or a fall back in) restarts the wait at the next landing.
            isExitingWater = false;
            currentExitTimer = 0;
        } else if (currentExitTimer >= waterExitBufferTime) {
            isExitingWater = false;
            currentExitTimer = 0;
            swimming = false;
            wasRecentlySwimming = false;
            SetMass(kNormalMass);
            WaterExit();
        }
    }

    if (inAir && !swimming) SetMass(kNormalMass);

    if (!OwnedHere() || !inWater || !isAlive) return;
    render::Camera* cam = render::Camera::main();
    if (!cam) return;
    engine::Vector2 c = cam->transform().position();
    // Both points are cut to x and y, so the camera's depth does not count. An offset of (9, 12)
    // is exactly 15 and survives; (12, 12) is about 17 and is lost.
    if (engine::Vector2::Distance(c, engine::Vector2(pos)) > kDrownDistance) {
        // Cleared before the call, so the loss fires once, even when there is no GameControl and
        // only the warning is logged.
        isAlive = false;
        if (GameControl* gc = GameControl::inst.get())
            gc->GameOver();
        else
            engine::LogWarning("ClimberPlayer: " + name() + " drowned with no run to end");
    }
}

void ClimberPlayer::WaterEnter() {
    if (physics::Rigidbody2D* rb = m_Rigidbody2D.get())
        rb->setVelocity(rb->velocity() / kWaterSlowdown);
    MultiplayerRopeController* rope = MultiplayerRopeController::instance.get();
    if (!rope) return;
    if (OwnedHere())
        rope->isRopeLimited = true;
    else
        rope->isRopeDisabled = true;
}

void ClimberPlayer::WaterExit() {
    MultiplayerRopeController* rope = MultiplayerRopeController::instance.get();
    if (!rope) return;
    if (OwnedHere())
        rope->isRopeLimited = false;
    else
        rope->isRopeDisabled = false;
}

// Works on the list taken at Start: colliders added later are not touched, and enabling also turns
// on those that were off beforehand.
void ClimberPlayer::SetColliders(bool on) {
    for (auto& c : colliders)
        if (physics::Collider2D* col = c.get()) col->setEnabled(on);
}
void ClimberPlayer::DisableAllColliders() {
    SetColliders(false);
}
void ClimberPlayer::EnableAllColliders() {
    SetColliders(true);
}

void ClimberPlayer::OnCollisionEnter2D(physics::Collision2D& c) {
    engine::GameObject* other = c.gameObject;
    // The jumping flag limits the landing sound and the righting to a thrown jump. Grounding
    // itself is left to Probe.
    if (other && other->name() == "Head" && jumping) {
        jumping = false;
        if (PlayerStates* s = ps.get()) s->Jumping(false);
        if (Sfx* s = Sfx::sfx.get()) s->PlayClip(0);
        TurnUpright();
    } else if (other && other->name() == "Gambar") {
        if (Sfx* s = Sfx::sfx.get()) s->PlayClip(1);
    }
    if (c.contactCount() > 0) SpawnSmoke(c.GetContact(0).point);
}

void ClimberPlayer::SpawnSmoke(engine::Vector2 point) {
    PlayerControl* pc = PlayerControl::inst.get();
    if (!pc || !pc->smoke) return;
    engine::GameObject* puff =
        engine::Instantiate(pc->smoke, {point.x, point.y, 0}, engine::Quaternion::identity());
    if (!puff) return;
    // Each landing leaves a copy; it goes once its puff is over instead of piling up.
    float life = kSmokeLifetime;
    // A one-shot effect can emit until its duration ends, and that last particle still lives its
    // lifetime: 2 s plus 0.5 s keeps the copy 2.5 s. A looping one has no end, so the default
    // stays.
    if (auto* ps = puff->GetComponentInChildren<render::ParticleSystem>())
        if (!ps->settings.loop) life = ps->settings.duration + ps->settings.lifetime;
    engine::Destroy(puff, life);
}

void ClimberPlayer::LoadSkin(const std::string& tipe) {
    // Replaces the set shared by all penguins of this engine; sprites change only when ChangeSkin
    // runs afterwards.
    skins.get() = engine::Resources::LoadAll<render::Sprite>("Char/" + tipe);
}

void ClimberPlayer::ChangeSkin() {
    const auto& set = skins.get();
    for (render::SpriteRenderer* sr :
         gameObject()->GetComponentsInChildren<render::SpriteRenderer>(true)) {
        // A renderer without a sprite is matched by its object's name. The first match wins, and
        // with no match the current sprite stays.
        const std::string& want = sr->sprite() ? sr->sprite()->name : sr->name();
        for (const auto& s : set)
            if (s && s->name == want) {
                sr->setSprite(s);
                break;
            }
    }
}
