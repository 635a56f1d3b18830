#include "world/TriggerDetector.h"

#include "core/GameControl.h"
#include "platform/audio/audio_source.h"
#include "platform/physics/collider2d.h"
#include "platform/render/sprite_renderer.h"

void TriggerDetector::OnTriggerEnter2D(physics::Collider2D& other) {
    // Both penguins (or two colliders of one) may enter in the same step; the removal is
    // deferred to the end of the frame, so the pickup itself remembers it was taken.
    if (collected_ || !other.gameObject()->CompareTag("PlayerBody")) return;
    collected_ = true;
    if (GameControl* gc = GameControl::inst.get()) {
        if (itemType == ItemType::fish) gc->GetFish();
        else gc->GetGem();
    }
    if (auto* r = gameObject()->GetComponent<render::SpriteRenderer>()) r->setEnabled(false);
    engine::Destroy(gameObject());
}

void TriggerDetector::playSfx(std::shared_ptr<audio::AudioClip> sfx) {
    auto* source = gameObject()->GetComponent<audio::AudioSource>();
    if (!source) return;
    source->setClip(std::move(sfx));
    source->setPriority(50);
    if (!source->isPlaying()) source->Play();
}
