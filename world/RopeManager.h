// A holder of the rope and its two penguins that nothing reads; it publishes itself when it wakes.
#pragma once
#include "platform/engine/engine.h"

class RopeManager : public engine::Component {
public:
    static engine::Instance<RopeManager> Instance;
    engine::Ref<engine::GameObject> rope, penguin1, penguin2;

    void Awake() override { Instance = this; }
};
