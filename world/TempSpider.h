// TempSpider: a harmless spider that taunts the penguins once. The first penguin body to touch
// its trigger makes it grow to full size and colour (0.5 s), taunt ("Taunt") after 500 ms, and,
// when the taunt's clip plus one second is over, shrink to 0.7 and fade to a shadow (2 s). The
// waits are real milliseconds; a spider destroyed meanwhile ends the taunt where it is.
#pragma once
#include "platform/engine/engine.h"
#include "platform/tween/tween.h"

class TempSpider : public engine::Component {
public:
    static constexpr float kGrowSeconds = 0.5f, kFadeSeconds = 2;
    static constexpr double kTauntDelayMs = 500, kAfterTauntMs = 1000;
    static constexpr float kFadedScale = 0.7f, kFadedAlpha = 0.078431375f;  // 20 / 255

    bool istriggered = false;  // the taunt has been played
    tween::Tween seq;          // made when it starts; not used further

    void Start() override;
    void OnTriggerEnter2D(physics::Collider2D& other) override;
    // The taunt (see above); answers when it is over.
    engine::Task<> PlayTaunt();
};
