// Keeps the leading penguin in view: every frame, unless locked, the camera eases (a
// critically damped smooth-damp) toward the x of whichever penguin is further right, at its
// own height or at the fixed height camFixY.
#pragma once
#include <string>
#include <vector>

#include "platform/engine/engine.h"

class CameraFollowBalance : public engine::Component {
public:
    static engine::Instance<CameraFollowBalance> inst;  // published when it starts

    std::vector<engine::Ref<engine::GameObject>> targets;  // the two penguins
    engine::Ref<engine::GameObject> target;                 // NewFollow only
    engine::Vector3 targetPosition;
    float b = 0, r = 0;       // x of targets[0] and targets[1] at the last follow step
    float c = 0;              // goal x of the last follow step
    float y = 0;              // not used
    float smoothTime = 0.3f;  // s
    engine::Vector3 velocity;
    bool isLocked = false;
    std::string SceneName;
    float camFixY = 0;        // fixed camera height; 0 means none

    void Start() override;
    void Update() override;

    void SetCamfixY(float y);
    // Stops following and forgets the last goal.
    void Lock();
    // Follows `target` in x and y.
    void NewFollow();
    // Adventure rule: the goal x only grows, the goal y is the lower penguin's.
    void AdventureFollow();

private:
    void SmoothTo(engine::Vector3 goal);
    bool TargetsUsable(bool warnEmpty);
};
