// Deletes the floes (objects tagged "platform") that reach its trigger, outside adventure
// scenes; a penguin riding along as one of its children is set free first.
#pragma once
#include "platform/engine/engine.h"

class Remover : public engine::Component {
public:
    void OnTriggerEnter2D(physics::Collider2D& other) override;
};
