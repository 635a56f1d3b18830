// A pickup lying on a floe: a penguin body touching it reports a fish or a gem to the run
// controller, and the pickup disappears. It is collected once, however many colliders enter it.
#pragma once
#include <memory>

#include "platform/engine/engine.h"

namespace audio {
class AudioClip;
}

class TriggerDetector : public engine::Component {
public:
    enum class ItemType : int32_t { fish = 0, gem = 1 };

    std::shared_ptr<audio::AudioClip> itemCollect;
    ItemType itemType = ItemType::fish;

    void OnTriggerEnter2D(physics::Collider2D& other) override;
    // Puts `sfx` on the own audio source (priority 50) and plays it unless it already plays.
    void playSfx(std::shared_ptr<audio::AudioClip> sfx);
    bool collected() const { return collected_; }

private:
    bool collected_ = false;
};
