// Bird: once the camera comes within 15 units it loops for as long as it exists: a pause of 5 to
// 15 s (drawn from the run's bird stream, so a seed gives the same pauses), a warning sign held
// at the screen's right edge for 3 s, then a 5 s sweep across the screen, then back to (10, 10).
// A solid hit on a penguin ends the run ("game over bird").
#pragma once
#include "platform/engine/engine.h"

class Bird : public engine::Component {
public:
    static constexpr float kWakeDistance = 15;  // units, camera to bird, in three dimensions
    static constexpr float kWarningSeconds = 3;
    static constexpr float kSweepSeconds = 5;
    static constexpr int kPauseMin = 5, kPauseMaxExclusive = 16;  // seconds

    engine::Ref<engine::GameObject> warning;  // the warning sign
    engine::Ref<engine::GameObject> burung;   // the flying bird
    bool idle = false;                        // the warning is showing
    bool attack = false;                      // the loop has been started
    engine::Ref<engine::GameObject> cam;      // the main camera's object

    void Start() override;
    void LateUpdate() override;
    void OnCollisionEnter2D(physics::Collision2D& c) override;

    // Holds the warning at 95% of the screen's width and 60% of its height.
    void Stay();
    // Sweeps the bird from past the right edge to past the left edge in `time` seconds.
    void Attack(float time);

private:
    engine::Routine Incoming();
    int NextPause();
};
