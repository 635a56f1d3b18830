// A small trigger animator for the hazards: a named trigger ("Attack", "Grab", "Taunt") makes
// its clip the current state at once and plays a short motion of `body` (a punch of its scale
// or a swing of its rotation); after the clip's length the state returns to "Idle". The clip
// lengths are scene data. Times are scaled seconds.
#pragma once
#include <map>
#include <string>

#include "platform/engine/engine.h"
#include "platform/tween/tween.h"

class HazardAnimator : public engine::Component {
public:
    engine::Ref<engine::GameObject> body;  // the part that moves; this object when unset
    std::map<std::string, float> clipLengths{{"Attack", 0.6f}, {"Grab", 0.5f}, {"Taunt", 1.2f}};
    float idleLength = 1.0f;

    // Plays the trigger's clip; an unknown trigger is logged and ignored.
    void SetTrigger(const std::string& name);
    // Times the trigger was set.
    int triggerCount(const std::string& name) const;
    // "Idle" or the trigger's clip.
    const std::string& currentState() const { return state_; }
    // Length in seconds of the current state's clip (only layer 0 exists; others answer 0).
    float CurrentStateLength(int layer) const;

    void Update() override;

private:
    std::string state_ = "Idle";
    float stateTime_ = 0;
    std::map<std::string, int> counts_;
    tween::Tween motion_;
};
