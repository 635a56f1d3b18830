// An older drawn rope through an object's child transforms; it removes its own object when it
// wakes, so its drawing never runs.
#pragma once
#include "platform/engine/engine.h"

class RopeDisplay : public engine::Component {
public:
    void Awake() override;
};
