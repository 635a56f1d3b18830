/*
 * Carries a penguin's contact results from the physics clock to the frame clock. Probe writes
 * m_Grounded and prevGround in each physics step; Update combines contact with the height tests of
 * config into inWater and inAir, runs the state machine on those flags and then derives canJump
 * and needsRescue. State changes go through ChangeState, which applies mass and velocity effects
 * on entry. lastPlatform ties Probe and TakeOff together: whichever ends the ride unregisters the
 * body and clears it.
 */
#include "world/Climber.h"

#include "core/GameControl.h"
#include "core/Loader.h"
#include "core/Sfx.h"
#include "platform/physics/physics.h"
#include "platform/render/camera.h"
#include "platform/render/particle_system.h"
#include "platform/render/sprite_renderer.h"
#include "world/PenguinAnimator.h"
#include "world/PlatformLink.h"
#include "world/PlayerControl.h"

engine::PerEngine<std::vector<std::shared_ptr<render::Sprite>>> Climber::skins;

void Climber::Start() {
    if (engine::Transform* t = transform().Find("GroundCheck")) m_GroundCheck = t->gameObject();
    if (engine::Transform* t = transform().Find("CeillingCheck")) m_CeilingCheck = t->gameObject();
    m_Rigidbody2D = gameObject()->GetComponent<physics::Rigidbody2D>();
    spr = gameObject()->GetComponent<render::SpriteRenderer>();
    m_Collider = gameObject()->GetComponent<physics::Collider2D>();
    if (engine::Scene* s = engine::SceneManager::GetActiveScene()) SceneName = s->name();
    if (m_Rigidbody2D) startFriction = m_Rigidbody2D->drag();
    // Update calls into config without testing it, so a missing asset has to be replaced before
    // the first frame.
    if (!config) {
        engine::LogError("Climber on " + name() + " has no tuning asset; using the defaults");
        config = std::make_shared<Conf>();
    }
    // Already the state: no entry effect, the body keeps the mass the scene gave it.
    ChangeState(PenguinState::GROUNDED);
    // A frame may come before the first physics step; probing once now keeps a penguin placed
    // on the ice from reading as airborne (and "landing" with a sound) on that frame.
    Probe();
}

void Climber::ChangeState(PenguinState newState) {
    // Entry effects must run once per change. Without this return, a repeated IN_WATER request
    // would divide the velocity by 5 again, and a repeated BEING_RESCUED one would restart the
    // timer.
    if (newState == currentState) return;
    previousState = currentState;
    currentState = newState;
    physics::Rigidbody2D* rb = m_Rigidbody2D.get();
    auto setMass = [&](float m) {
        if (rb) rb->setMass(m);
    };
    const char* entryLog = "";
    switch (newState) {
        case PenguinState::GROUNDED:
            setMass(normalMass);
            swimming = false;
            entryLog = "[{0}] GROUNDED: mass set to {1}";
            break;
        case PenguinState::JUMPING:
            setMass(normalMass);
            swimming = false;
            jumping = true;
            entryLog = "[{0}] JUMPING: mass set to {1}";
            break;
        case PenguinState::IN_WATER:
            setMass(waterMass);
            swimming = true;
            if (rb) rb->setVelocity(rb->velocity() / 5.f);
            entryLog = "[{0}] IN_WATER: mass set to {1}";
            break;
        case PenguinState::BEING_RESCUED:
            setMass(normalMass);
            swimming = false;
            rescueTimer = 0;
            entryLog = "[{0}] BEING_RESCUED: mass set to {1}";
            break;
    }
    Debug("Penguin {0} state changed: {1} \xE2\x86\x92 {2}", name(), PenguinStateName(previousState),
          PenguinStateName(currentState));
    Debug(entryLog, name(), rb ? rb->mass() : 0.f);
}

void Climber::SiapMain(physics::Collider2D* /*c*/) {
    m_Grounded = true;
    TurnUpright();
    physics::Rigidbody2D* rb = m_Rigidbody2D.get();
    // In the water the body keeps waterMass even while it touches ice; the mass goes back to
    // normalMass when ChangeState leaves IN_WATER.
    if (rb && (currentState == PenguinState::GROUNDED || currentState == PenguinState::JUMPING))
        rb->setMass(normalMass);
    Debug("[{0}] SiapMain called, currentState: {1}, mass: {2}", name(), PenguinStateName(currentState),
          rb ? rb->mass() : 0.f);
}

void Climber::TakeOff() {
    // Without this flag the next Probe, still overlapping the ice, would register the body with
    // the platform again and undo the removal below.
    takingOff_ = true;
    PlatformLink& link = PlatformLink::Current();
    if (lastPlatform && link.removePlayer)
        if (physics::Rigidbody2D* rb = m_Rigidbody2D.get()) link.removePlayer(lastPlatform.get(), rb);
    lastPlatform.reset();
}

void Climber::TurnUpright() {
    // The angle about z goes to 0. Zeroing the quaternion's z part alone would leave a
    // non-unit quaternion, and none at all for a penguin upside down (0, 0, 1, 0).
    if (physics::Rigidbody2D* rb = m_Rigidbody2D.get()) {
        if (rb->rotation() != 0) rb->setRotation(0);
        return;
    }
    engine::Vector3 e = transform().eulerAngles();
    transform().setEulerAngles({e.x, e.y, 0});
}

void Climber::HandleCurrentState() {
    canJump = currentState == PenguinState::GROUNDED;
    needsRescue = currentState == PenguinState::IN_WATER || currentState == PenguinState::BEING_RESCUED;
}

void Climber::FixedUpdate() {
    Probe();
    physics::Rigidbody2D* rb = m_Rigidbody2D.get();
    if (rb && config) {
        engine::Vector2 v = rb->velocity();
        // Scales the whole vector, so falling and jumping are capped along with sideways motion
        // and the direction stays: with maxVelX 1, (3, 4) has length 5 and becomes (0.6, 0.8).
        if (v.magnitude() > config->maxVelX) rb->setVelocity(v.normalized() * config->maxVelX);
    }
}

void Climber::Probe() {
    // Keeps the previous probe's answer before clearing the current one; the state machine needs
    // both to tell a fresh landing from steady standing.
    prevGround = m_Grounded;
    m_Grounded = false;
    physics::Rigidbody2D* rb = m_Rigidbody2D.get();
    PlatformLink& link = PlatformLink::Current();

    engine::Vector3 self = transform().position();
    engine::Vector3 probe = m_GroundCheck ? m_GroundCheck->transform().position() : self;
    for (physics::Collider2D* col : physics::Physics2D::OverlapCircleAll(probe, k_GroundedRadius, m_WhatIsGround)) {
        engine::GameObject* other = col->gameObject();
        if (other == gameObject() || other->name() != "Head") continue;
        // Only a Head whose origin is lower than the penguin's counts as footing, so touching one
        // from below or at equal height does not ground it.
        if (!(self.y > other->transform().position().y)) continue;
        // Runs again in each step the penguin stands on a platform, so addPlayer gets the same
        // body repeatedly. A penguin without a body, or one taking off, is still grounded below
        // but is not registered as a rider.
        if (link.platformOn && rb && !takingOff_) {
            if (engine::Component* platform = link.platformOn(other)) {
                if (link.addPlayer) link.addPlayer(platform, rb);
                lastPlatform = platform;
            }
        }
        SiapMain(col);
        if (link.HasFollowPlatform() && link.setPositionSensor) link.setPositionSensor({self.x, self.y, 0});
    }
    // Off the ice, or falling back onto it after a hop too small to leave the probe.
    if (!m_Grounded || (rb && rb->velocity().y <= 0)) takingOff_ = false;
    if (!m_Grounded && lastPlatform) {
        if (link.removePlayer && rb) link.removePlayer(lastPlatform.get(), rb);
        lastPlatform.reset();
    }

    if (PenguinAnimator* anim = m_Anim.get()) {
        anim->SetBool("Ground", m_Grounded);
        anim->SetBool("Swimming", swimming);
    }
}

void Climber::Update() {
    if (playerShadow) playerShadow->transform().setPosition(transform().position());
    if (SceneName == Loader::SceneName(Loader::Scene::Menu)) return;

    if (engine::Transform* parent = transform().parent()) {
        engine::Vector2 a = transform().position(), p = parent->position();
        if (engine::Vector2::Distance(a, p) > 0.5f) transform().SetParent(nullptr, true);
    }

    engine::Vector3 pos = transform().position();
    prevInAir = inAir;
    prevInWater = inWater;
    // Ground contact overrides height: a standing penguin is neither in water nor in air, however
    // low or high its floe is. When both flags are false without contact, the penguin is within
    // the tolerances and its state stays as it is.
    inWater = config->IsBelowGround(pos.y, SceneName, pos.x) && !m_Grounded;
    inAir = config->IsAboveGround(pos.y, SceneName, pos.x) && !m_Grounded;

    RunStateMachine();
    HandleCurrentState();

    if (!inWater || !isAlive) return;
    render::Camera* cam = render::Camera::main();
    if (!cam) return;
    engine::Vector2 c = cam->transform().position();
    if (engine::Vector2::Distance(c, engine::Vector2(pos)) > kDrownDistance) {
        // Cleared before GameControl is looked up, so the loss is reported once even though the
        // penguin may stay beyond the limit in later frames.
        isAlive = false;
        if (GameControl* gc = GameControl::inst.get())
            gc->GameOver();
        else
            engine::LogWarning("Climber: " + name() + " drowned with no run to end");
    }
}

void Climber::RunStateMachine() {
    switch (currentState) {
        case PenguinState::GROUNDED:
            if (inWater)
                ChangeState(PenguinState::IN_WATER);
            else if (inAir && !m_Grounded)
                ChangeState(PenguinState::JUMPING);
            break;
        case PenguinState::JUMPING:
            if (inWater) {
                ChangeState(PenguinState::IN_WATER);
            } else if (m_Grounded) {
                if (!prevGround) engine::LogInfo("JUST LANDED");
                ChangeState(PenguinState::GROUNDED);
            }
            break;
        case PenguinState::IN_WATER:
            // Touching ice does not end this state, because inAir requires no contact: the penguin
            // has to be clear of the ice and above the upper tolerance in some frame.
            if (!inWater && inAir) ChangeState(PenguinState::BEING_RESCUED);
            break;
        case PenguinState::BEING_RESCUED:
            if (inWater) {
                ChangeState(PenguinState::IN_WATER);
            } else if (prevGround && m_Grounded) {
                // Standing time must be unbroken: with rescueStabilityTime 1, 0.6 s on the ice
                // followed by a frame without contact puts the timer back to 0, and a full second
                // is needed again.
                rescueTimer += engine::Time::deltaTime();
                if (rescueTimer >= rescueStabilityTime) ChangeState(PenguinState::GROUNDED);
            } else {
                rescueTimer = 0;
            }
            break;
    }
}

void Climber::OnCollisionEnter2D(physics::Collision2D& c) {
    engine::GameObject* other = c.gameObject;
    if (other && other->name() == "Head" && jumping) {
        jumping = false;
        if (Sfx* s = Sfx::sfx.get()) s->PlayClip(0);
        TurnUpright();
    } else if (other && other->name() == "Gambar") {
        if (Sfx* s = Sfx::sfx.get()) s->PlayClip(1);
    }
    if (c.contactCount() > 0) SpawnSmoke(c.GetContact(0).point);
}

void Climber::SpawnSmoke(engine::Vector2 point) {
    PlayerControl* pc = PlayerControl::inst.get();
    if (!pc || !pc->smoke) return;
    engine::GameObject* puff = engine::Instantiate(pc->smoke, {point.x, point.y, 0}, engine::Quaternion::identity());
    if (!puff) return;
    // Each landing leaves a copy; it goes once its puff is over instead of piling up.
    float life = kSmokeLifetime;
    // A one-shot puff emits for its duration, and its last particle can live a lifetime longer: 2
    // s plus 1 s keeps the copy for 3 s. A looping system has no such end and keeps
    // kSmokeLifetime.
    if (auto* ps = puff->GetComponentInChildren<render::ParticleSystem>())
        if (!ps->settings.loop) life = ps->settings.duration + ps->settings.lifetime;
    engine::Destroy(puff, life);
}

void Climber::PrepareShadowBody() {
    engine::GameObject* shadow = engine::GameObject::Create(name() + "_Shadow");
    int layer = physics::LayerMask::NameToLayer("Shadow");
    if (layer < 0) {
        engine::LogWarning("Climber: no layer named \"Shadow\"; the shadow body stays on the default layer");
        layer = 0;
    }
    shadow->setLayer(layer);
    shadow->setTag("PlayerBody");
    shadow->transform().setPosition(transform().position());
    shadow->AddComponent<physics::Rigidbody2D>()->setBodyType(physics::RigidbodyType2D::Kinematic);
    shadow->AddComponent<physics::CircleCollider2D>()->setRadius(0.1f);
    playerShadow = shadow;
}

void Climber::LoadSkin(const std::string& tipe) {
    // Replaces the set shared by the penguins of this engine; sprites already shown change only
    // when ChangeSkin runs.
    skins.get() = engine::Resources::LoadAll<render::Sprite>("Char/" + tipe);
}

void Climber::ChangeSkin() {
    const auto& set = skins.get();
    for (render::SpriteRenderer* sr : gameObject()->GetComponentsInChildren<render::SpriteRenderer>(true)) {
        // Matches by the name of the sprite shown now, or by the renderer's name if it shows none.
        // The replacement has the same name, so a later skin can be matched the same way. Parts
        // without a match keep their sprite.
        const std::string& want = sr->sprite() ? sr->sprite()->name : sr->name();
        for (const auto& s : set)
            if (s && s->name == want) {
                sr->setSprite(s);
                break;
            }
    }
}

