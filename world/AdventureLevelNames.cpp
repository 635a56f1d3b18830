/*
 * Builds adventure scene names and checks a name by comparing it with the built ones, so
 * "Adventure01" and "Adventure13" fail.
 */
#include "world/AdventureLevelNames.h"

std::string AdventureLevelName(bool lava, int level) {
    return (lava ? "AdventureLava" : "Adventure") + std::to_string(level);
}

bool IsAdventureLevelName(std::string_view scene) {
    for (bool lava : {false, true})
        for (int level = 1; level <= kAdventureLevelsPerWorld; ++level)
            if (scene == AdventureLevelName(lava, level)) return true;
    return false;
}
