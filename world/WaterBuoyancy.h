// WaterBuoyancy: keeps the penguins afloat. Every physics step a body tagged "PlayerBody" whose
// centre lies below the water line (this object's y) is held up against gravity and sprung toward
// `floatDepth` below the line, with its motion damped: the penguin bobs low in the water, deep
// enough that the ground tests read it as in the water, until someone pulls it out.
#pragma once
#include "platform/engine/engine.h"

class WaterBuoyancy : public engine::Component {
public:
    float floatDepth = 0.45f;   // m of the body's centre under the line at rest (> belowGroundTolerance)
    float stiffness = 20;       // 1/s^2, spring toward the rest depth
    float damping = 3;          // 1/s, on the vertical speed
    float horizontalDrag = 1.5f; // 1/s, on the horizontal speed

    void FixedUpdate() override;
};
