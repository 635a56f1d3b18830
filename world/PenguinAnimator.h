// PenguinAnimator: the penguin's animator. It takes the named bools the physics sets
// ("Ground", "Swimming") and poses the flippers from them: paddling while swimming,
// raised in the air, at rest on the ice. The flippers are the children named in `flippers`.
#pragma once
#include <map>
#include <string>
#include <vector>

#include "platform/engine/engine.h"

class PenguinAnimator : public engine::Component {
public:
    // Flipper objects, rotated about z (degrees); the second one mirrors the first.
    std::vector<engine::Ref<engine::GameObject>> flippers;
    float paddleSpeed = 9;     // radians per second of the paddle swing
    float paddleAngle = 35;    // degrees
    float raisedAngle = 40;    // degrees while airborne

    void SetBool(const std::string& name, bool value) { bools_[name] = value; }
    // False for a name never set.
    bool GetBool(const std::string& name) const;

    void Update() override;

private:
    std::map<std::string, bool> bools_;
    float phase_ = 0;
};
