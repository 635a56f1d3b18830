// Conf: the tuning asset of the penguins' physics, shared by reference by every penguin
// component (local and networked). A plain data asset, not a scene component; the values
// stored in the game's asset are in world/PenguinTuning.h (TunedConf()).
#pragma once
#include <string>

#include "platform/engine/math.h"

namespace engine {
class Transform;
}

struct Conf {
    float stdGravity = 1;                     // standard gravity factor; not read
    float dropForce = 10;                     // N, downward force on an airborne penguin every physics step
    engine::Vector2 initJumpForce{0, 0};      // not read
    float holdJumpForce = 1;                  // forward push of the prototype controller
    float maxVelX = 1;                        // m/s, cap on the magnitude of the whole velocity
    float groundLevel = -1.5f;                // m, water line where no other ground reference exists
    float aboveGroundTolerance = 0.25f;       // m, margin above the ground before a penguin counts as in the air
    float belowGroundTolerance = 0.25f;       // m, margin below the ground before a penguin counts as in the water

    // Height (m) of the ground (water line) at x in the named scene: the adventure ground line,
    // else the follow-platform sensor, else groundLevel.
    float GetGroundLevel(float cur_x, const std::string& sceneName) const;
    // cur_y < ground - belowGroundTolerance (strict).
    bool IsBelowGround(float cur_y, const std::string& sceneName, float cur_x) const;
    // ground + aboveGroundTolerance < cur_y (strict).
    bool IsAboveGround(float cur_y, const std::string& sceneName, float cur_x) const;
    // The same tests at the transform's x.
    bool IsBelowGround(float cur_y, const std::string& sceneName, const engine::Transform& t) const;
    bool IsAboveGround(float cur_y, const std::string& sceneName, const engine::Transform& t) const;
};
