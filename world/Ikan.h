// A background fish: swims at a steady speed and wraps around the camera, never more than 10 m
// from it, so the water never looks empty however far the penguins go.
#pragma once
#include "platform/engine/engine.h"

namespace render {
class Camera;
}

class Ikan : public engine::Component {
public:
    float speed = 0;  // setting: hundredths of a metre per physics step (negative swims left)

    static constexpr float kWrapDistance = 10;

    void FixedUpdate() override;

private:
    engine::Ref<render::Camera> camera_;
};
