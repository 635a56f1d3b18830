// A cracked floe: the first penguin contact makes it shake for timeToFall seconds, then it
// falls under gravity; it is removed 10 s after the shake began.
#pragma once
#include "world/PlatformBase.h"

class FragilePlatform : public PlatformBase {
public:
    float timeToFall = 2;    // s of shaking before the fall
    bool triggered = false;  // the first contact has happened

    // Seconds from the start of the shake until the floe is removed.
    static constexpr float kLifetime = 10;

    void PlatformBehave() override;
    void WhenTriggeredWithPlayer(engine::GameObject* gameObject) override;
};
