/*
 * Keeps a named state with a timer and one tweened motion at a time: SetTrigger enters the state
 * and Update counts it back to "Idle".
 */
#include "world/HazardAnimator.h"

#include "platform/tween/tweening.h"

void HazardAnimator::SetTrigger(const std::string& name) {
    // An unknown name returns before the count, state or motion changes, so a running clip carries
    // on.
    auto it = clipLengths.find(name);
    if (it == clipLengths.end()) {
        engine::LogWarning("HazardAnimator: no clip for the trigger " + name);
        return;
    }
    ++counts_[name];
    state_ = name;
    // Restarting the timer gives a repeated trigger its full length again.
    stateTime_ = 0;
    engine::GameObject* target = body ? body.get() : gameObject();
    // Only this animator's own motion is cut short: the hazard's movement shares the object.
    motion_.Kill(true);
    float len = it->second;
    if (name == "Attack") motion_ = tween::DOPunchScale(target, {0.2f, -0.15f, 0}, len, 6);
    else if (name == "Grab") motion_ = tween::DOPunchRotation(target, {0, 0, 25}, len, 5);
    else motion_ = tween::DOShakeRotation(target, len, 20.f, 8);
}

int HazardAnimator::triggerCount(const std::string& name) const {
    auto it = counts_.find(name);
    return it == counts_.end() ? 0 : it->second;
}

float HazardAnimator::CurrentStateLength(int layer) const {
    if (layer != 0) return 0;
    auto it = clipLengths.find(state_);
    // "Idle" has no entry in the default clipLengths, so the lookup falls back to idleLength for
    // it.
    return it == clipLengths.end() ? idleLength : it->second;
}

void HazardAnimator::Update() {
    if (state_ == "Idle") return;
    stateTime_ += engine::Time::deltaTime();
    if (stateTime_ >= CurrentStateLength(0)) {
        state_ = "Idle";
        stateTime_ = 0;
    }
}
