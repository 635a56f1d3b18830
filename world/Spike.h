// Spike: a solid hit on a penguin ends the run ("game over bird").
#pragma once
#include "platform/engine/engine.h"

class Spike : public engine::Component {
public:
    void OnCollisionEnter2D(physics::Collision2D& c) override;
};
