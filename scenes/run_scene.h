// The endless run scenes ("Endless", "Windy"): one builder, two looks. Single-player or local
// two-player by GameMode's player type, read when the scene is built.
#pragma once
#include <string>

#include "platform/engine/engine.h"
#include "platform/engine/math.h"
#include "scenes/scenery.h"

class GameControl;

namespace scenes {

struct RunSceneLook {
    std::string name;                // the scene's name
    engine::Color sky;               // camera background behind the sky picture
    engine::Color skyTint;           // tint of the sky picture
    bool fragileFloes = false;       // dropping floes include the fragile one
    RunWorld world = RunWorld::Ice;  // sky, far picture, shore and sea of the run's world
};

// Builds the run scene into the scene being loaded.
void BuildRunScene(const RunSceneLook& look);

// The run's screen canvas with its top panel: score, fish and gems, and the wind's strength,
// handed to the run controller. Answers the canvas and the top panel.
struct RunHud {
    engine::GameObject* canvas = nullptr;
    engine::GameObject* top = nullptr;
};
RunHud BuildRunHud(GameControl& gc);

// Where the run's camera and the start floe stand (m).
inline constexpr float kRunCameraY = 2.5f;
inline constexpr float kStartFloeY = -0.5f;  // a metre above the water: time to leave a sinking floe
inline constexpr float kWaterY = -1.5f;

}  // namespace scenes
