// The scene names of the build's adventure levels: "Adventure1".."Adventure12" (the forest) and
// "AdventureLava1".."AdventureLava12" (the lava world).
#pragma once
#include <string>
#include <string_view>

inline constexpr int kAdventureLevelsPerWorld = 12;

// The scene name of level `level` (1-based) of a world.
std::string AdventureLevelName(bool lava, int level);
// Whether `scene` names one of the levels above, exactly.
bool IsAdventureLevelName(std::string_view scene);
