/*
 * One trigger contact starts a coroutine that grows, taunts and fades the spider, its tweens
 * running beside the waits. istriggered is set before PlayTaunt is called and this class does not
 * reset it, so later contacts do nothing.
 */
#include "world/TempSpider.h"

#include "platform/physics/collider2d.h"
#include "platform/render/sprite_renderer.h"
#include "platform/render/tweens.h"
#include "platform/tween/tweening.h"
#include "world/HazardAnimator.h"

void TempSpider::Start() { seq = tween::Sequence(); }

void TempSpider::OnTriggerEnter2D(physics::Collider2D& other) {
    if (istriggered || !other.gameObject()->CompareTag("PlayerBody")) return;
    istriggered = true;
    PlayTaunt();
}

engine::Task<> TempSpider::PlayTaunt() {
    // After every wait the spider may be gone (destroyed, or its scene unloaded).
    engine::Ref<TempSpider> self(this);
    tween::DOScale(transform(), 1.f, kGrowSeconds);
    if (auto* sprite = gameObject()->GetComponentInChildren<render::SpriteRenderer>())
        render::DOColor(sprite, engine::Color::white(), kGrowSeconds);
    co_await engine::Delay(kTauntDelayMs);
    if (!self) co_return;
    double clipMs = 0;
    if (HazardAnimator* a = self->gameObject()->GetComponentInChildren<HazardAnimator>()) {
        a->SetTrigger("Taunt");
        // A state of 1.25 s gives 1250 ms, so the fade begins 2250 ms after the trigger is set;
        // without an animator only the 1000 ms remain.
        clipMs = static_cast<int>(a->CurrentStateLength(0) * 1000);
    }
    co_await engine::Delay(clipMs + kAfterTauntMs);
    if (!self) co_return;
    tween::DOScale(self->transform(), kFadedScale, kFadeSeconds);
    if (auto* sprite = self->gameObject()->GetComponentInChildren<render::SpriteRenderer>())
        render::DOColor(sprite, engine::Color{0, 0, 0, kFadedAlpha}, kFadeSeconds);
}
