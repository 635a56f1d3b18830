// Lava: a solid hit on a penguin ends the run ("game over by lava").
#pragma once
#include "platform/engine/engine.h"

class Lava : public engine::Component {
public:
    void OnCollisionEnter2D(physics::Collision2D& c) override;
};
