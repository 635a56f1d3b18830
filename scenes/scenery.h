// The moving backdrop of the run scenes: a random far picture that rides with the camera,
// parallax layers for the levels, and background fish that swim and wrap around the camera.
#pragma once
#include "platform/engine/engine.h"

namespace scenes {

// Which world a run is in: each has its own sky, far picture and shore.
enum class RunWorld { Ice, Forest, Lava };

struct RunScenery {
    float waterY = -1.5f;      // the sea line (m)
    float startX = 0;          // camera x when the run starts (m)
    bool parallax = false;     // the lagging layers: only where a run has an end (levels)
    RunWorld world = RunWorld::Ice;
};

// Builds the scenery into the scene being loaded; `camera` is the run's camera object.
void BuildRunScenery(engine::GameObject* camera, const RunScenery& s);

// Background fish: x offset from the start (m), depth under the sea line (m), speed setting.
struct BgFishSpot {
    float x, depth, speed;
    int look;
};
inline constexpr BgFishSpot kBgFish[] = {
    {-6, 0.7f, 1.2f, 0}, {-2, 1.3f, -0.8f, 1}, {3, 0.9f, 1.6f, 2}, {7, 1.6f, -1.1f, 0}, {9, 0.6f, 0.7f, 1},
};

}  // namespace scenes
