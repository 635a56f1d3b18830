// Shows one random look of a floe: one child, drawn with the engine's shared generator
// (which the online run seeds alike on both peers), stays active; the others are hidden.
#pragma once
#include "platform/engine/engine.h"

class RandomFloe : public engine::Component {
public:
    void Start() override;
};
