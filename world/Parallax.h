// A backdrop layer that lags behind the camera: damp 0 moves with the camera, 1 stays put, in
// between it moves camera x times (1 - damp) from where it started.
#pragma once
#include "platform/engine/engine.h"

namespace render {
class Camera;
}

class Parallax : public engine::Component {
public:
    float x = 0;     // camera x times damp, refreshed every frame
    float damp = 0;  // setting
    float awal = 0;  // own x at start

    void Start() override;
    void Update() override;

private:
    engine::Ref<render::Camera> camera_;
};
