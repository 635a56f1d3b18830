/*
 * Runs a charge as two linked halves. The owner's button calls and FixedUpdate advance local
 * charge state and write it to replicated variables; the change handlers then drive the looks from
 * those variables alone, so the same code serves both peers. Awake fills the component references
 * that the spawn needs, and Start records the rest looks and opens FixedUpdate through started_.
 * Handlers are attached at spawn and removed at despawn or destruction.
 */
#include "coop/PlayerMove.h"

#include <algorithm>

#include "coop/ClimberPlayer.h"
#include "coop/MultiplayerEndlessManager.h"
#include "coop/MultiplayerTrajectory.h"
#include "coop/PlayerStates.h"
#include "core/GameControl.h"
#include "core/Sfx.h"
#include "frontend/CharDB.h"
#include "frontend/LoadSkin.h"
#include "platform/net/network_object.h"
#include "platform/physics/physics.h"
#include "platform/prefs/player_prefs.h"
#include "platform/render/sprite_renderer.h"
#include "platform/render/tweens.h"
#include "platform/tween/tweening.h"
#include "world/PenguinAnimator.h"

namespace {

bool Contains(const std::string& s, const char* part) {
    return s.find(part) != std::string::npos;
}

}  // namespace

PlayerMove::PlayerMove() {
    RegisterVariable(isCharging, "isCharging");
    RegisterVariable(chargeProgress, "chargeProgress");
    RegisterVariable(currentSkin, "currentSkin");
}

void PlayerMove::Awake() {
    // The spawn can reach this component before its first frame; it needs these already.
    rbd_b = gameObject()->GetComponent<physics::Rigidbody2D>();
    cl_b = gameObject()->GetComponent<ClimberPlayer>();
    state = gameObject()->GetComponent<PlayerStates>();
    an_b = gameObject()->GetComponentInChildren<PenguinAnimator>(true);
    if (!trajectorySystem) trajectorySystem = gameObject()->GetComponent<MultiplayerTrajectory>();
}

void PlayerMove::Start() {
    engine::Time::setTimeScale(1);
    rbd_b = gameObject()->GetComponent<physics::Rigidbody2D>();
    an_b = gameObject()->GetComponentInChildren<PenguinAnimator>(true);
    cl_b = gameObject()->GetComponent<ClimberPlayer>();
    state = gameObject()->GetComponent<PlayerStates>();
    if (CharDB* db = CharDB::db.get()) para_ninja = db->chars;
    // ClassicForce reads config without a check, so a record has to exist before started_ lets
    // FixedUpdate through.
    if (!config) {
        engine::LogError("PlayerMove on " + name() + " has no tuning asset; using the defaults");
        config = std::make_shared<Conf>();
    }
    GatherLooks();
    if (IsOwner()) {
        engine::LogInfo("set event");
        if (GameControl* gc = GameControl::inst.get()) gc->myPlayer = this;
        if (engine::GameObject* t = trianglePlayer.get()) t->SetActive(true);
    }
    started_ = true;
}

void PlayerMove::GatherLooks() {
    // The two lists run in parallel: the colour at index i belongs to the sprite at index i, and
    // the end of a charge relies on that.
    sprites.clear();
    originalColors.clear();
    engine::GameObject* body = b.get();
    if (!body) {
        engine::LogWarning("PlayerMove on " + name() + " has no body to show the charge on");
        return;
    }
    originalScale = body->transform().localScale();
    restLocalPosition_ = body->transform().localPosition();
    for (render::SpriteRenderer* sr : body->GetComponentsInChildren<render::SpriteRenderer>(true)) {
        sprites.emplace_back(sr);
        originalColors.push_back(sr->color());
    }
}

void PlayerMove::OnNetworkSpawn() {
    if (MultiplayerEndlessManager* m = MultiplayerEndlessManager::multiplayerEndlessManager.get())
        m->PlayerSpawned(*this);
    else
        engine::LogWarning("PlayerMove: no run coordinator to hand " + name() + " to");

    if (IsOwner()) {
        int skin = prefs::PlayerPrefs::GetInt("currentChar", 0);
        currentSkin.SetValue(skin);
        ApplySkin(skin);
    } else {
        // previousSkin starts at 99999, so the first check differs from an ordinary index and
        // applies the skin; later checks do nothing until the value changes.
        InvokeRepeating([this] { CheckSkin(); }, kSkinCheckDelay, kSkinCheckPeriod);
    }

    FollowOwnership();
    if (engine::Scene* s = engine::SceneManager::GetActiveScene()) SceneName = s->name();
    // Drops handlers left from an earlier spawn, so that one change never runs them twice.
    Unsubscribe();
    chargingHandler_ = isCharging.OnValueChanged.Add(
        [this](const bool& p, const bool& c) { OnChargingChanged(p, c); });
    progressHandler_ = chargeProgress.OnValueChanged.Add(
        [this](const float& p, const float& c) { OnProgressChanged(p, c); });
    if (IsOwner()) trajectorySystem = gameObject()->GetComponent<MultiplayerTrajectory>();
}

void PlayerMove::OnNetworkDespawn() {
    Unsubscribe();
    CancelInvoke();
}

// The handlers capture this, so they must not outlive the component. After a despawn the ids are
// already 0 and the call does nothing.
void PlayerMove::OnDestroy() {
    Unsubscribe();
}

void PlayerMove::OnOwnershipChanged(uint64_t /*previous*/, uint64_t /*current*/) {
    FollowOwnership();
}

void PlayerMove::FollowOwnership() {
    physics::Rigidbody2D* rb = rbd_b.get();
    if (!rb) return;
    auto wanted =
        IsOwner() ? physics::RigidbodyType2D::Dynamic : physics::RigidbodyType2D::Kinematic;
    // Returning early leaves the velocities alone when the role has not changed.
    if (rb->bodyType() == wanted) return;
    rb->setBodyType(wanted);
    if (wanted == physics::RigidbodyType2D::Kinematic) {
        // A kinematic body keeps moving at its last velocity, which would work against the
        // replicated position.
        rb->setVelocity({0, 0});
        rb->setAngularVelocity(0);
    }
}

void PlayerMove::Unsubscribe() {
    if (chargingHandler_) isCharging.OnValueChanged.Remove(chargingHandler_);
    if (progressHandler_) chargeProgress.OnValueChanged.Remove(progressHandler_);
    chargingHandler_ = progressHandler_ = 0;
}

void PlayerMove::CheckSkin() {
    int skin = currentSkin.Value();
    if (skin == previousSkin) return;
    previousSkin = skin;
    ApplySkin(skin);
}

void PlayerMove::ApplySkin(int index) {
    LoadSkin* skin = gameObject()->GetComponentInChildren<LoadSkin>(true);
    if (!skin) {
        engine::LogWarning("PlayerMove: " + name() + " has no skin to dress");
        return;
    }
    // Only the sprites change: the colours recorded at start stay the ones a charge returns to.
    skin->Change(LoadSkin::CheckedIndex(index));
}

// ---------------------------------------------------------------- controls (owner)

void PlayerMove::BotJumpDown() {
    // A penguin whose controls the rescue took away (component off) ignores the button.
    if (!IsOwner() || !isActiveAndEnabled() || charging) return;
    ClimberPlayer* cl = cl_b.get();
    // A charge begins only on the ground; without a ClimberPlayer it never begins.
    if (cl && cl->m_Grounded) StartCharging();
}

// Unlike the press, the release does not ask whether the component is enabled, so a charge already
// running can still be ended after the controls are taken away.
void PlayerMove::BotJumpUp() {
    if (IsOwner() && charging) ReleaseJump();
}

void PlayerMove::InterruptCharging() {
    if (!IsOwner() || !charging) return;
    ReleaseJump();
    if (MultiplayerTrajectory* t = trajectorySystem.get()) t->ForceHideTrajectory();
}

void PlayerMove::StartCharging() {
    charging = true;
    chargeStartTime = engine::Time::time();
    // Zeroed here because the next FixedUpdate is the first to measure it; a release before that
    // step jumps with the minimum factor instead of the previous charge.
    currentCharge = 0;
    maxChargeReached = false;
    isCharging.SetValue(true);
    chargeProgress.SetValue(0);
}

// With maxChargeTime 1.5, a charge of 0.75 s is half full and gives 0.1 + 0.9 x 0.5 = 0.55; 3 s is
// clamped to 1. A maxChargeTime of zero or less counts as full and avoids the division.
float PlayerMove::ReleaseFactor(float charge) const {
    float full = maxChargeTime > 0 ? charge / maxChargeTime : 1.f;
    return kMinReleaseFactor + (1 - kMinReleaseFactor) * std::clamp(full, 0.f, 1.f);
}

void PlayerMove::UpdateCharging() {
    currentCharge = engine::Time::time() - chargeStartTime;
    float full = maxChargeTime > 0 ? currentCharge / maxChargeTime : 1.f;
    // The clamp makes the shared value reach exactly 1, which is what OnProgressChanged waits for
    // to start the trembling.
    chargeProgress.SetValue(std::clamp(full, 0.f, 1.f));
}

void PlayerMove::ReleaseJump() {
    if (!charging) return;
    charging = false;
    ClimberPlayer* cl = cl_b.get();
    // In water the impulse, the jumping flag and the sound are skipped, but the charge still ends.
    // A missing ClimberPlayer counts as out of the water.
    if (!cl || !cl->inWater) {
        if (cl) cl->jumping = true;
        float f = ReleaseFactor(currentCharge);
        if (physics::Rigidbody2D* rb = rbd_b.get())
            rb->AddForce({jump_x * f, jump_y * f}, physics::ForceMode2D::Impulse);
        if (Sfx* s = Sfx::sfx.get()) s->PlayClip(7);
    }
    // Outside the water check on purpose of the looks: this change is what restores scale and
    // colours on both peers, whether or not a jump happened.
    isCharging.SetValue(false);
    chargeProgress.SetValue(0);
}

void PlayerMove::ClassicForce() {
    if (physics::Rigidbody2D* rb = rbd_b.get())
        rb->AddForce({0, -config->dropForce}, physics::ForceMode2D::Force);
}

void PlayerMove::TwoForce() {
    ClassicForce();
}

void PlayerMove::FixedUpdate() {
    if (!started_ || !IsOwner()) return;
    // Comes before the airborne check, so a charge goes on growing on the ground and also if the
    // penguin leaves it while charging.
    if (charging) UpdateCharging();
    ClimberPlayer* cl = cl_b.get();
    if (!cl || !cl->inAir) return;
    GameControl* gc = GameControl::inst.get();
    if (gc && gc->isTwoPlayer)
        TwoForce();
    else
        ClassicForce();
}

std::string PlayerMove::IsMeOwner() const {
    return IsOwner() ? "You" : "Other";
}

void PlayerMove::ChangeSkin(const std::string& tipe) {
    ClimberPlayer::LoadSkin(tipe);
    if (ClimberPlayer* cl = cl_b.get()) cl->ChangeSkin();
    originalColors.clear();
    // A sprite that is gone gets white as a placeholder, which keeps the later indices aligned.
    for (auto& ref : sprites) originalColors.push_back(ref ? ref->color() : engine::Color::white());
}

// ---------------------------------------------------------------- looks (every peer)

void PlayerMove::OnChargingChanged(const bool& previous, const bool& current) {
    engine::GameObject* body = b.get();
    if (!previous && current) {
        if (!body) return;
        // The scale-back of the previous charge may still be running and would compete with the
        // squash.
        tween::Kill(body);
        // The target comes from the recorded rest scale, not the current one, so quick repeated
        // charges do not add up: a rest scale of (1, 1) always heads for (1.2, 0.8).
        tween::DOScale(body,
                       {kSquashX * originalScale.x, kSquashY * originalScale.y, originalScale.z},
                       maxChargeTime)
            .SetEase(tween::Ease::OutQuad);
        for (auto& ref : sprites) {
            render::SpriteRenderer* sr = ref.get();
            // Sprites with "Triangle" in their name keep their colour during a charge.
            if (!sr || Contains(sr->name(), "Triangle")) continue;
            tween::Kill(sr);
            render::DOColor(sr, chargeColor, maxChargeTime).SetEase(tween::Ease::OutQuad);
        }
    } else if (previous && !current) {
        maxChargeReached = false;
        if (body) {
            // Also ends the trembling, which loops forever and has no other stop here.
            tween::Kill(body);
            // A shake stopped midway would leave the body off its place.
            body->transform().setLocalPosition(restLocalPosition_);
            tween::DOScale(body, originalScale, kScaleBackTime);
        }
        for (size_t i = 0; i < sprites.size(); ++i) {
            render::SpriteRenderer* sr = sprites[i].get();
            if (!sr) continue;
            tween::Kill(sr);
            if (i < originalColors.size()) render::DOColor(sr, originalColors[i], kColorBackTime);
        }
    }
}

void PlayerMove::OnProgressChanged(const float& /*previous*/, const float& current) {
    // The progress goes on being written while the charge is held, so the flag lets just one
    // endless shake start per charge. The isCharging test ignores a full value that arrives
    // outside a charge.
    if (!isCharging.Value() || current < 1 || maxChargeReached) return;
    maxChargeReached = true;
    if (engine::GameObject* body = b.get())
        tween::DOShakePosition(body, kTrembleDuration, kTrembleStrength, kTrembleVibrato,
                               kTrembleRandomness, true)
            .SetLoops(tween::kInfiniteLoops, tween::LoopType::Restart);
}
