// Keeps the backdrop with the camera: the ground and the sky ease a quarter of the way after the
// camera every frame, and background objects that fall more than 10 m behind it jump 10 m ahead.
// The easing is per frame on purpose, so it is faster at higher frame rates.
#pragma once
#include <vector>

#include "platform/engine/engine.h"

class BackGround : public engine::Component {
public:
    engine::Ref<engine::GameObject> ground;
    engine::Ref<engine::GameObject> sky;
    std::vector<engine::Ref<engine::GameObject>> BackGroundObjects;
    engine::Ref<engine::GameObject> cam;  // the main camera's object, taken at start
    float xLastPos = 0;

    // Catch-up fraction per frame, and how far behind the camera an object may fall.
    static constexpr float kEase = 0.25f;
    static constexpr float kRecycleDistance = 10;

    void Start() override;
    void Update() override;
};
