// The roped penguin pair of a local run, shared by the run scenes and the penguin test scene:
// the blue penguin "B" and the red one "R" (bodies from world/PenguinBody.h, dressed in a
// skin sheet), the rope between their belts, and "PlayerControl" with its aim display.
#pragma once
#include "platform/engine/engine.h"

class PlayerControl;
class RopeController;

namespace scenes {

struct PenguinPair {
    engine::GameObject* blue = nullptr;
    engine::GameObject* red = nullptr;
    PlayerControl* control = nullptr;
    RopeController* rope = nullptr;
};

// Registers the templates the pair copies: "Smoke" (contact puff), "AimMarker", "TrajectoryDot".
void RegisterPenguinTemplates(engine::Engine& engine);
// Builds the pair with their soles at `blueFeet` and `redFeet` (world m); skin indices are
// catalogue entries (-1 the log).
PenguinPair BuildPenguinPair(engine::Vector2 blueFeet, engine::Vector2 redFeet, int blueSkin, int redSkin);
// Gives a penguin body its six part sprites of a skin sheet and its belt (blue or red).
void DressPenguin(engine::GameObject* penguin, int skinIndex, bool red);

}  // namespace scenes
