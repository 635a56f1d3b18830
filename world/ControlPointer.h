// ControlPointer: beside PlayerControl. In one-player play a bobbing marker floats over the
// penguin a press would charge; while a penguin charges, trajectoryPoints dots preview its
// flight from the impulse its meter would give now (gravity, gravity scale and the drop force;
// no drag). The marker and the dots belong to this component and go with it.
#pragma once
#include <memory>
#include <vector>

#include "platform/engine/engine.h"

namespace render {
struct Material;
}
class PlayerControl;

class ControlPointer : public engine::Component {
public:
    engine::Template pointerPrefab;                 // the marker
    float heightOffset = 1.5f;                      // m above the penguin
    float bobSpeed = 2;                             // radians of bob phase per second
    float bobAmount = 0.3f;                         // m
    engine::Template trajectoryDotPrefab;           // a dot; may be empty
    int trajectoryPoints = 15;
    float trajectoryTimeStep = 0.1f;                // s between dots
    std::shared_ptr<render::Material> trajectoryMaterial;  // may be null
    engine::Ref<engine::GameObject> currentPointer;
    engine::Ref<PlayerControl> playerControl;
    std::vector<engine::Ref<engine::GameObject>> trajectoryDots;
    bool showingTrajectory = false;
    float bobOffset = 0;

    // Hides every dot and clears showingTrajectory.
    void ForceHideTrajectory();
    // The penguin a classic press would charge, or null when no run plays or none is grounded.
    engine::GameObject* GetActivePenguin() const;

    void Start() override;
    void Update() override;
    void OnDestroy() override;

private:
    void UpdateMarker();
    void UpdateTrajectory();
    engine::GameObject* MakeDot(int index);
};
