#include "world/PenguinAnimator.h"

#include <cmath>

bool PenguinAnimator::GetBool(const std::string& name) const {
    auto it = bools_.find(name);
    return it != bools_.end() && it->second;
}

void PenguinAnimator::Update() {
    float angle = 0;
    if (GetBool("Swimming")) {
        phase_ += engine::Time::deltaTime() * paddleSpeed;
        angle = paddleAngle * std::sin(phase_);
    } else if (!GetBool("Ground")) {
        angle = raisedAngle;
        phase_ = 0;
    } else {
        phase_ = 0;
    }
    // The flipper on the picture's right turns counter-clockwise to rise; its mirror the other way.
    for (size_t i = 0; i < flippers.size(); ++i) {
        engine::GameObject* f = flippers[i].get();
        if (!f) continue;
        float a = i % 2 == 0 ? angle : -angle;
        f->transform().setLocalEulerAngles({0, 0, a});
    }
}
