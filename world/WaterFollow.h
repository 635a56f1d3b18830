// Keeps the water under the camera: every physics step, unless the water splashed in the
// last half second, its x eases toward the camera's x (fully once 2 s of game time passed).
#pragma once
#include "platform/engine/engine.h"

namespace render {
class Camera;
}

class WaterSurface;

class WaterFollow : public engine::Component {
public:
    engine::Ref<WaterSurface> wtr;

    void Start() override;
    void FixedUpdate() override;

private:
    engine::Ref<render::Camera> camera_;
};
