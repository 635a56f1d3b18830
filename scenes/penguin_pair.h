// The roped penguin pair of a local run: the blue penguin "B" and the red one "R" dressed
// through LoadSkin (scenes/penguin_kit.h), their hats and glasses (Accs), the rope between their
// belts, and "PlayerControl" with its aim display. Needs the skin catalogue (CharDB) in the scene.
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

// Builds the pair with their soles at `blueFeet` and `redFeet` (world m).
PenguinPair BuildPenguinPair(engine::Vector2 blueFeet, engine::Vector2 redFeet);

}  // namespace scenes
