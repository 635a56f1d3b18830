// The scene's wind zone: a strength along the wind's direction that scenery (drifting snow,
// flags) may read. It pushes no body: the penguins never feel the wind.
#pragma once
#include "platform/engine/engine.h"

class WindZone : public engine::Component {
public:
    float windMain = 0;        // main strength; its sign is the direction along x
    float windTurbulence = 0;  // unused by the game
};
