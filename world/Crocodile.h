// Crocodile: in an adventure level it waits 3 s after it starts, then rises to a local y of 0.8
// and sinks back (1.5 s each, in-out sine, the "Attack" trigger at each rise) with 4 s between,
// for as long as it exists. A solid hit on a penguin ends the run ("game over bird").
#pragma once
#include "platform/engine/engine.h"
#include "platform/tween/tween.h"

class Crocodile : public engine::Component {
public:
    static constexpr float kFirstDelay = 3, kMoveSeconds = 1.5f, kRestSeconds = 4, kRiseTo = 0.8f;

    tween::Tween sequence;  // the running loop
    float ypos = 0;         // local y when it started, the y its loop sinks back to

    void Start() override;
    void OnDestroy() override;
    void OnCollisionEnter2D(physics::Collision2D& c) override;
    // Builds the endless loop (one at a time).
    void DoAnim();
};
