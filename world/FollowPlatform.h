// The ground sensor: a marker that the penguin physics reports its position to. It removes
// itself on its first frame, so callers that test the published instance for liveness find
// none afterwards and use their own fallback (the tuning record's ground level).
#pragma once
#include <string>

#include "platform/engine/engine.h"

namespace render {
class Camera;
}

class FollowPlatform : public engine::Component {
public:
    static engine::Instance<FollowPlatform> instance;  // the last one that started
    std::string SceneName;

    void Start() override;
    void Update() override;

    // In adventure scenes only: moves the sensor under `position`.
    void SetPositionSensor(engine::Vector3 position);
    // Moves the sensor to (x, y - 1.5, 0).
    void LocalChangePosition(engine::Vector3 position);
    // The same as LocalChangePosition (a plain local call).
    void SetPositionSensorServerRpc(engine::Vector3 position);
    // Height of the ground the sensor stands for: own y + 1.5.
    float GetYPosition() const;

private:
    engine::Ref<render::Camera> camera_;
};
