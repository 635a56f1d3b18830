/*
 * Turns presses into charged jumps for the two penguins. Start records their bodies, climbers,
 * sprites and resting looks; a press begins a charge, Update moves its meter through a rise, hold,
 * fall, hold cycle, and the release turns the meter into an impulse and eases the looks back. In
 * classic play the mouse drives one charge on a chosen penguin, while in two-player play separate
 * press and release methods drive each one. FixedUpdate adds a downward force in the air. Charge,
 * release and interrupt share the recorded scales and colours, so gathering must come first.
 */
#include "world/PlayerControl.h"

#include <algorithm>

#include "core/GameControl.h"
#include "core/GameMode.h"
#include "core/Loader.h"
#include "core/Sfx.h"
#include "frontend/CharDB.h"
#include "frontend/NetworkPresence.h"
#include "platform/input/input.h"
#include "platform/physics/physics.h"
#include "platform/render/sprite_renderer.h"
#include "platform/render/tweens.h"
#include "platform/tween/tweening.h"
#include "platform/ui/event_system.h"
#include "world/Climber.h"
#include "world/ControlPointer.h"
#include "world/PenguinAnimator.h"

engine::Instance<PlayerControl> PlayerControl::inst;

namespace {

bool Contains(const std::string& s, const char* part) { return s.find(part) != std::string::npos; }

}  // namespace

void PlayerControl::Awake() {
    inst = this;
    controlPointer = gameObject()->GetComponent<ControlPointer>();
}

void PlayerControl::Start() {
    engine::Time::setTimeScale(1);
    GatherPenguins();
    if (CharDB* db = CharDB::db.get()) para_ninja = db->chars;
    // An unknown layer name leaves UILayer at the value it already had.
    int ui = physics::LayerMask::NameToLayer("UI");
    if (ui >= 0) UILayer = ui;
    if (engine::Scene* s = engine::SceneManager::GetActiveScene()) SceneName = s->name();
    // ApplyDropForce reads config without a null check, so it must be filled before physics steps
    // reach an airborne penguin.
    if (!config) {
        engine::LogError("PlayerControl has no tuning asset; using the defaults");
        config = std::make_shared<Conf>();
    }
}

void PlayerControl::Init() { GatherPenguins(); }

// Looks a penguin up by name only while its reference is empty, then refreshes everything cached
// from it. The scale and colours read here are what later restores return to, so call it while the
// penguins are at rest, not squashed or tinted.
void PlayerControl::GatherPenguins() {
    if (!b) b = engine::GameObject::Find("B");
    if (!r) r = engine::GameObject::Find("R");
    auto gather = [](engine::GameObject* p, engine::Ref<physics::Rigidbody2D>& rb, engine::Ref<PenguinAnimator>& an,
                     engine::Ref<Climber>& cl, engine::Vector3& scale,
                     std::vector<engine::Ref<render::SpriteRenderer>>& sprites, std::vector<engine::Color>& colors) {
        // Cleared first so that a repeated gather does not list sprites twice; sprites and colors
        // are filled in step and share their index.
        sprites.clear();
        colors.clear();
        if (!p) {
            rb.reset();
            an.reset();
            cl.reset();
            return;
        }
        rb = p->GetComponent<physics::Rigidbody2D>();
        an = p->GetComponentInChildren<PenguinAnimator>(true);
        cl = p->GetComponent<Climber>();
        scale = p->transform().localScale();
        for (render::SpriteRenderer* sr : p->GetComponentsInChildren<render::SpriteRenderer>(true)) {
            sprites.emplace_back(sr);
            colors.push_back(sr->color());
        }
    };
    gather(b.get(), rbd_b, an_b, cl_b, originalScaleB, spritesB, originalColorsB);
    gather(r.get(), rbd_r, an_r, cl_r, originalScaleR, spritesR, originalColorsR);
}

// True in the menu scene and in multiplayer mode, where neither the charge cycle nor the drop
// force runs from here.
bool PlayerControl::Gated() const {
    if (SceneName == Loader::SceneName(Loader::Scene::Menu)) return true;
    GameMode* mode = GameMode::gameMode();
    return mode && mode->playerType == GameMode::PlayerType::multiplayer;
}

void PlayerControl::Update() {
    if (Gated()) return;
    GameControl* gc = GameControl::inst.get();
    if (gc && gc->isTwoPlayer)
        TwoPlayerControl();
    else
        ClassicControl();
}

void PlayerControl::FixedUpdate() {
    if (Gated()) return;
    ApplyDropForce(rbd_b.get(), cl_b.get());
    ApplyDropForce(rbd_r.get(), cl_r.get());
}

// Acts on top of gravity while the climber is in the air: with the tuned dropForce 10 and mass 10
// it adds 1 m/s^2 downwards.
void PlayerControl::ApplyDropForce(physics::Rigidbody2D* rb, Climber* cl) {
    if (rb && cl && cl->inAir) rb->AddForce({0, -config->dropForce}, physics::ForceMode2D::Force);
}

// Handles at most one mouse event per frame: a press starts the charge, a release ends it, and
// only a frame with neither advances the meter.
void PlayerControl::ClassicControl() {
    if (NetworkPresence::IsListening()) return;
    GameControl* gc = GameControl::inst.get();
    if (input::Input::GetMouseButtonDown(0)) {
        if (!gc || !gc->isPlaying || isChargingInClassic) return;
        // A press over the UI starts no charge, so its later release finds isChargingInClassic
        // false and causes no jump.
        overUI = IsPointerOverUIElement();
        if (overUI) return;
        int c = ChooseClassicCharacter();
        if (c == 0) return;
        StartCharging(c);
        chargingCharacter = c;
        isChargingInClassic = true;
        return;
    }
    if (input::Input::GetMouseButtonUp(0)) {
        if (!isChargingInClassic) return;
        // Must run before chargingCharacter is cleared, since that number selects the penguin that
        // jumps.
        ReleaseJump(chargingCharacter);
        isChargingInClassic = false;
        chargingCharacter = 0;
        return;
    }
    if (isChargingInClassic && IsCharging(chargingCharacter)) UpdateChargeCycle(chargingCharacter);
}

void PlayerControl::TwoPlayerControl() {
    if (chargingB) UpdateChargeCycle(1);
    if (chargingR) UpdateChargeCycle(2);
}

// Prefers the grounded penguin with the smaller x, the one behind. With b at x 2 and r at x 6,
// both grounded, it answers 1; if b is airborne it falls through to 2. At equal x, b wins; 0 means
// neither can jump.
int PlayerControl::ChooseClassicCharacter() const {
    engine::GameObject* blue = b.get();
    engine::GameObject* red = r.get();
    bool bGround = blue && cl_b && cl_b->m_Grounded;
    bool rGround = red && cl_r && cl_r->m_Grounded;
    if (blue && red) {
        float bx = blue->transform().position().x, rx = red->transform().position().x;
        if (rx > bx && bGround) return 1;
        if (rx < bx && rGround) return 2;
    }
    if (bGround) return 1;
    if (rGround) return 2;
    return 0;
}

// A press during a running charge is ignored, so it cannot restart the meter.
void PlayerControl::BotJumpDown() {
    if (cl_b && cl_b->m_Grounded && !chargingB) StartCharging(1);
}
void PlayerControl::UpJumpDown() {
    if (cl_r && cl_r->m_Grounded && !chargingR) StartCharging(2);
}
void PlayerControl::BotJumpUp() {
    if (chargingB) ReleaseJump(1);
}
void PlayerControl::UpJumpUp() {
    if (chargingR) ReleaseJump(2);
}

engine::GameObject* PlayerControl::Penguin(int character) const {
    if (character == 1) return b.get();
    if (character == 2) return r.get();
    return nullptr;
}

bool PlayerControl::IsCharging(int character) const {
    return character == 1 ? chargingB : character == 2 ? chargingR : false;
}

float PlayerControl::CurrentCharge(int character) const {
    return character == 1 ? currentChargeB : character == 2 ? currentChargeR : 0.f;
}

// Maps the meter to 0.1..1, so even the shortest tap gives a tenth of the full impulse. With
// maxChargeTime 1.5, a meter of 0.75 gives 0.1 + 0.9 x 0.5 = 0.55. A maxChargeTime of 0 or less
// counts as full.
float PlayerControl::ReleaseFactor(float meter) const {
    float full = maxChargeTime > 0 ? meter / maxChargeTime : 1.f;
    return 0.1f + 0.9f * std::clamp(full, 0.f, 1.f);
}

void PlayerControl::StartCharging(int character) {
    engine::GameObject* p = Penguin(character);
    if (!p) return;
    bool blue = character == 1;
    (blue ? chargePhaseB : chargePhaseR) = ChargePhase::ChargingUp;
    (blue ? chargingB : chargingR) = true;
    (blue ? phaseStartTimeB : phaseStartTimeR) = engine::Time::time();
    (blue ? currentChargeB : currentChargeR) = 0;
    (blue ? maxChargeReachedB : maxChargeReachedR) = false;

    // Looks still coming back from the last release would fight the new squash.
    tween::Kill(p);
    // The squash is measured from the recorded scale, not the current one, so a charge begun
    // before the last ease-back ended does not shrink the penguin further.
    engine::Vector3 rest = blue ? originalScaleB : originalScaleR;
    tween::DOScale(p, {kSquashX * rest.x, kSquashY * rest.y, rest.z}, maxChargeTime).SetEase(tween::Ease::OutQuad);
    for (auto& ref : blue ? spritesB : spritesR) {
        render::SpriteRenderer* sr = ref.get();
        if (!sr || Contains(sr->name(), "Triangle")) continue;
        tween::Kill(sr);
        render::DOColor(sr, chargeColor, maxChargeTime).SetEase(tween::Ease::OutQuad);
    }
}

// Makes at most one phase change per call and restarts the phase clock at now, so overshoot is not
// carried over. With maxChargeTime 1.5, being 0.5 s into ChargingDown leaves the meter at 1.0;
// during both delays it keeps its last value.
void PlayerControl::UpdateChargeCycle(int character) {
    engine::GameObject* p = Penguin(character);
    if (!p) return;
    bool blue = character == 1;
    ChargePhase& phase = blue ? chargePhaseB : chargePhaseR;
    float& start = blue ? phaseStartTimeB : phaseStartTimeR;
    float& meter = blue ? currentChargeB : currentChargeR;
    bool& reached = blue ? maxChargeReachedB : maxChargeReachedR;
    float now = engine::Time::time();
    float e = now - start;
    switch (phase) {
        case ChargePhase::ChargingUp:
            if (e >= maxChargeTime) {
                phase = ChargePhase::DelayAtMax;
                start = now;
                meter = maxChargeTime;
                // Starts the trembling once per cycle; the flag is cleared again when DelayAtZero
                // ends.
                if (!reached) {
                    reached = true;
                    StartMaxChargeEffects(character);
                }
            } else {
                meter = e;
            }
            break;
        case ChargePhase::DelayAtMax:
            if (e >= delayDuration) {
                phase = ChargePhase::ChargingDown;
                start = now;
                tween::Kill(p);  // ends the trembling
            }
            break;
        case ChargePhase::ChargingDown:
            if (e >= maxChargeTime) {
                phase = ChargePhase::DelayAtZero;
                start = now;
                meter = 0;
            } else {
                meter = maxChargeTime - e;
            }
            break;
        case ChargePhase::DelayAtZero:
            if (e >= delayDuration) {
                phase = ChargePhase::ChargingUp;
                start = now;
                reached = false;
            }
            break;
    }
}

// The shake loops without end, so it lasts until a tween::Kill on the penguin: at the end of the
// hold, on release or on interrupt.
void PlayerControl::StartMaxChargeEffects(int character) {
    engine::GameObject* p = Penguin(character);
    if (!p) return;
    tween::DOShakePosition(p, kTrembleDuration, kTrembleStrength, kTrembleVibrato, kTrembleRandomness, true)
        .SetLoops(tween::kInfiniteLoops, tween::LoopType::Restart);
}

// Ends a charge whether or not a jump results: the tweens stop, the flags clear and the looks ease
// back in either case. Without a running charge it does nothing, so a second release is harmless.
void PlayerControl::ReleaseJump(int character) {
    engine::GameObject* p = Penguin(character);
    if (!p || !IsCharging(character)) return;
    bool blue = character == 1;
    physics::Rigidbody2D* own = blue ? rbd_b.get() : rbd_r.get();
    physics::Rigidbody2D* other = blue ? rbd_r.get() : rbd_b.get();
    auto massText = [](physics::Rigidbody2D* rb) { return engine::ToText(rb ? rb->mass() : 0.f); };
    engine::LogInfo(std::string(blue ? "B jump mass:" : "R jump mass:") + massText(own) +
                    (blue ? " R mass: " : " B mass: ") + massText(other));

    auto& sprites = blue ? spritesB : spritesR;
    tween::Kill(p);
    for (auto& ref : sprites)
        if (render::SpriteRenderer* sr = ref.get()) tween::Kill(sr);
    (blue ? chargingB : chargingR) = false;
    (blue ? maxChargeReachedB : maxChargeReachedR) = false;

    Climber* cl = blue ? cl_b.get() : cl_r.get();
    // The state is read at release, not at the press: a penguin that left GROUNDED while charging
    // gets no impulse, take-off or sound.
    if (cl && cl->currentState == PenguinState::GROUNDED) {
        float f = ReleaseFactor(blue ? currentChargeB : currentChargeR);
        // With the tuned 68 and 95 and a factor of 0.55, the impulse is (37.4, 52.25).
        if (own) own->AddForce({jump_x * f, jump_y * f}, physics::ForceMode2D::Impulse);
        cl->TakeOff();
        if (Sfx* s = Sfx::sfx.get()) s->PlayClip(7);
    } else {
        engine::LogInfo(blue ? "Blue penguin is in water, skipping jump force application."
                             : "Red penguin is in water, skipping jump force application.");
    }

    tween::DOScale(p, blue ? originalScaleB : originalScaleR, kScaleBackTime);
    const auto& colors = blue ? originalColorsB : originalColorsR;
    for (size_t i = 0; i < sprites.size() && i < colors.size(); ++i)
        if (render::SpriteRenderer* sr = sprites[i].get()) render::DOColor(sr, colors[i], kColorBackTime);
}

// Running charges are released as real jumps, so a grounded penguin still leaps with the meter it
// had. The looks then snap back at once instead of easing.
void PlayerControl::InterruptCharging() {
    if (chargingB) ReleaseJump(1);
    if (chargingR) ReleaseJump(2);
    isChargingInClassic = false;
    chargingCharacter = 0;
    maxChargeReachedB = maxChargeReachedR = false;
    auto restore = [](engine::GameObject* p, engine::Vector3 scale, std::vector<engine::Ref<render::SpriteRenderer>>& sprites,
                      const std::vector<engine::Color>& colors) {
        if (p) {
            // The release above has just started an ease-back; it is killed before the scale is
            // set, or it would go on writing over the restored value.
            tween::Kill(p);
            p->transform().setLocalScale(scale);
        }
        for (size_t i = 0; i < sprites.size(); ++i) {
            render::SpriteRenderer* sr = sprites[i].get();
            if (!sr) continue;
            tween::Kill(sr);
            if (i < colors.size()) sr->setColor(colors[i]);
        }
    };
    restore(b.get(), originalScaleB, spritesB, originalColorsB);
    restore(r.get(), originalScaleR, spritesR, originalColorsR);
    if (ControlPointer* cp = controlPointer.get()) cp->ForceHideTrajectory();
}

// The order matters: the skin is loaded, both climbers put it on, and only then are the colours
// recorded again, so later restores return to the new skin's colours.
void PlayerControl::ChangeSkin(const std::string& tipe) {
    Climber::LoadSkin(tipe);
    if (cl_b) cl_b->ChangeSkin();
    if (cl_r) cl_r->ChangeSkin();
    auto record = [](std::vector<engine::Ref<render::SpriteRenderer>>& sprites, std::vector<engine::Color>& colors) {
        colors.clear();
        // A sprite that is gone records white as a placeholder, which keeps the colours aligned
        // with the sprite list by index.
        for (auto& ref : sprites) colors.push_back(ref ? ref->color() : engine::Color::white());
    };
    record(spritesB, originalColorsB);
    record(spritesR, originalColorsR);
}

// Beyond kRopeCheckDistance, pulls only the penguin named by resister towards the other. The force
// grows with the gap: b at (0, 0) and r at (5, 0) give b a force of (5, 0) x kRopePullGain.
void PlayerControl::CheckRopeDistance() {
    engine::GameObject* blue = b.get();
    engine::GameObject* red = r.get();
    if (!blue || !red) return;
    engine::Vector2 pb = blue->transform().position(), pr = red->transform().position();
    if (engine::Vector2::Distance(pb, pr) <= kRopeCheckDistance) return;
    if (resister == blue->name()) {
        if (rbd_b) rbd_b->AddForce((pr - pb) * kRopePullGain);
    } else if (resister == red->name()) {
        if (rbd_r) rbd_r->AddForce((pb - pr) * kRopePullGain);
    }
}

// Only hits on UILayer count, so a raycast hit on another layer does not block a jump; without an
// event system the answer is false.
bool PlayerControl::IsPointerOverUIElement() const {
    ui::EventSystem* es = ui::EventSystem::current();
    if (!es) return false;
    for (const ui::RaycastResult& hit : es->RaycastAll(input::Input::mousePosition()))
        if (hit.gameObject && hit.gameObject->layer() == UILayer) return true;
    return false;
}
