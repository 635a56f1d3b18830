// The base of the special ice platforms (the fragile floe, the adventure lift): a penguin
// entering or leaving the platform's trigger calls the overridable reactions.
#pragma once
#include "platform/engine/engine.h"

class PlatformBase : public engine::Component {
public:
    bool visited = false;  // set on every penguin contact

    // The platform's own behaviour step; nothing in the base.
    virtual void PlatformBehave() {}
    // A penguin entered the trigger; `gameObject` is the object of the penguin's collider.
    virtual void WhenTriggeredWithPlayer(engine::GameObject* /*gameObject*/) {}
    // A penguin left the trigger.
    virtual void WhenTriggeredPlayerExit(engine::GameObject* /*gameObject*/) {}

    void OnTriggerEnter2D(physics::Collider2D& other) override;
    void OnTriggerExit2D(physics::Collider2D& other) override;

    // True for the tags the special platforms react to ("Players", "PlayerBody").
    static bool IsPenguin(const engine::GameObject* go);
};
