// The adventure levels of the forest ("Adventure1".."Adventure12") and the lava world
// ("AdventureLava1".."AdventureLava12"), each built from a compact table: the floes ahead of the
// start floe (kind, gap from the previous floe's centre, height change), the hazards among them
// and the lift at the end that carries both penguins up to the next level.
#pragma once
#include <string>
#include <vector>

#include "platform/engine/engine.h"

namespace scenes {

enum class LevelFloe {
    Plain,    // a 3 m floe
    Fish,     // a 3 m floe with a fish
    Gem,      // a 3 m floe with a gem
    Moving,   // 5 m, glides 2 m ahead and back from where it is placed
    Sinking,  // sinks 6 s after the first touch
    Fragile,  // shakes 6 s after the first touch and falls
    Wide,     // a 5 m floe (room for a spike)
    Lift,     // the lift that ends the level
};

enum class LevelHazard {
    None,
    Crocodile,  // in the water of the gap before the floe, rising now and then
    TrapBall,   // in the gap before the floe, leaping up now and then
    Spider,     // above the gap before the floe, dropping now and then
    Spike,      // on the floe, at its centre
};

struct LevelStep {
    LevelFloe floe = LevelFloe::Plain;
    float gap = 4;        // m from the previous floe's centre (a moving floe: from where it was placed)
    float rise = 0;       // m the standing surface lies above the start floe's
    LevelHazard hazard = LevelHazard::None;
};

struct AdventureLevel {
    std::string scene;
    int number = 1;       // 1..12 within its world
    bool lava = false;    // lava world: lava fills every gap
    std::vector<LevelStep> steps;  // the last is the lift
};

// Scene names by world and level (1-based).
std::string ForestLevelName(int level);
std::string LavaLevelName(int level);
// The scene the lift of a level loads: the next level, or the menu after the twelfth.
std::string NextSceneAfter(const AdventureLevel& level);

// Every level, forest first.
const std::vector<AdventureLevel>& AdventureLevels();

// Where a level's floes stand, measured like the scene lays them out (start floe at x 0).
struct PlacedFloe {
    LevelFloe floe;
    float x, surfaceY, width;
    float glide = 0;  // m it travels ahead of x and back
};
std::vector<PlacedFloe> LayOut(const AdventureLevel& level);

// m the lift rises.
inline constexpr float kLiftRise = 6;

// Builds the level into the scene being loaded: the endless run's look and controls offline, or
// the online run's coordinator and spawners when the player type is multiplayer.
void BuildAdventureLevel(const AdventureLevel& level);

// "Adventure": the level select of both worlds (LevelAdventure), opening the levels the save
// record allows.
void RegisterAdventureSelect(engine::Engine& engine);

// Registers every level scene and the level-select scene "Adventure".
void RegisterAdventureLevels(engine::Engine& engine);

}  // namespace scenes
