// Shows one random look of a floe: one child, drawn with the engine's shared generator
// (in an online run through SessionRandom, so both peers show the same look), stays active;
// the others are hidden.
#pragma once
#include "platform/engine/engine.h"

class RandomFloe : public engine::Component {
public:
    void Start() override;
};
