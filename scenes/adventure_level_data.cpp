// The twelve forest and twelve lava levels. Gaps are centre to centre: the tuned jump lands a
// mid charge 2.8 to 5 m ahead, so 4 to 5 m between 3 m floes keeps each one a single jump for
// either penguin; difficulty grows with the length of a level, the special floes and hazards.
#include "scenes/adventure_levels.h"
#include "scenes/floe_templates.h"
#include "world/AdventureLevelNames.h"

namespace scenes {

namespace {

using F = LevelFloe;
using H = LevelHazard;

// The helpers build one step each. The optional arguments are positional, so a hazard on a floe
// with no rise still needs the 0 written out, as in P(4, 0, H::Spider).
LevelStep P(float gap, float rise = 0, H h = H::None) { return {F::Plain, gap, rise, h}; }
LevelStep Fish(float gap, float rise = 0, H h = H::None) { return {F::Fish, gap, rise, h}; }
LevelStep Gem(float gap, float rise = 0, H h = H::None) { return {F::Gem, gap, rise, h}; }
LevelStep Mv(float gap, float rise = 0, H h = H::None) { return {F::Moving, gap, rise, h}; }
LevelStep Sk(float gap, float rise = 0, H h = H::None) { return {F::Sinking, gap, rise, h}; }
LevelStep Fr(float gap, float rise = 0, H h = H::None) { return {F::Fragile, gap, rise, h}; }
// Ties the spike hazard to a wide floe. The level tables place spikes only through this helper, so
// a spike never lands on a 3 m floe.
LevelStep Spiked(float gap, float rise = 0) { return {F::Wide, gap, rise, H::Spike}; }
// Takes no hazard, so the floe that closes each level is kept clear.
LevelStep Lift(float gap, float rise = 0) { return {F::Lift, gap, rise, H::None}; }

std::vector<AdventureLevel> Build() {
    std::vector<AdventureLevel> all;
    // The number fixes the level's name and what follows it, while the place in the list comes
    // from call order alone. Keep the two in step when adding or moving a level.
    auto forest = [&](int n, std::vector<LevelStep> steps) { all.push_back({ForestLevelName(n), n, false, std::move(steps)}); };
    auto lava = [&](int n, std::vector<LevelStep> steps) { all.push_back({LavaLevelName(n), n, true, std::move(steps)}); };

    // The forest: the run's floes, then the special floes one by one, then the hazards.
    forest(1, {P(4), P(4), Fish(4), P(4), P(4), Lift(4)});
    forest(2, {P(4), Fish(4.3f), P(4), Gem(4.3f), P(4), P(4.3f), Lift(4)});
    // Rises are not added up: LayOut passes each one on as written. The second to fifth floes
    // carry 0.2, 0.3, 0.1 and -0.1, and the Gem floe after them is back at 0 because its rise is
    // left out.
    forest(3, {P(4), P(4.2f, 0.2f), Fish(4, 0.3f), P(4.3f, 0.1f), P(4, -0.1f), Gem(4.4f), P(4), Lift(4)});
    // A step after a moving floe gets a gap of 6.5, because that floe is 5 wide and also glides.
    // Here the centres run 4, 8.5, 15, so 2.5 m lie between the edges of the second and third
    // floes as placed.
    forest(4, {P(4), Mv(4.5f), P(6.5f), Fish(4.2f), Mv(4.5f), P(6.5f), P(4.3f), Lift(4)});
    forest(5, {P(4), Sk(4), P(4.2f), Fish(4), Sk(4.3f), P(4), Mv(4.5f), P(6.5f), Lift(4)});
    forest(6, {P(4), Fr(4), P(4), Fish(4.3f, 0, H::Crocodile), P(4), Fr(4.2f), Sk(4), P(4.3f, 0, H::Crocodile), Lift(4)});
    // A raised stretch lasts only while each step repeats its rise, so the last three steps all
    // state 0.2.
    forest(7, {P(4), Spiked(4.5f), P(4.5f), Fish(4, 0, H::TrapBall), Mv(4.5f), P(6.5f), Spiked(4.5f), P(4.5f, 0.2f),
               Gem(4.2f, 0.2f, H::TrapBall), Lift(4, 0.2f)});
    forest(8, {P(4), Sk(4.2f), P(4, 0, H::Spider), Mv(4.5f), P(6.5f), Fish(4.3f, 0, H::Crocodile), Fr(4), P(4.2f),
               Gem(4, 0, H::Spider), P(4.4f), Lift(4)});
    forest(9, {P(4.3f), Fish(4.6f), P(4.5f, 0.3f, H::Crocodile), Sk(4.4f, 0.3f), P(4.6f, 0.1f), Spiked(4.6f),
               P(4.6f, -0.1f, H::TrapBall), Mv(4.5f), P(6.5f), Gem(4.7f), P(4.5f), Lift(4.2f)});
    forest(10, {P(4.2f), Fr(4.3f), P(4.2f, 0, H::Crocodile), Sk(4.5f), Fish(4.3f, 0, H::TrapBall), Mv(4.5f),
                P(6.5f, 0, H::Crocodile), Spiked(4.6f), P(4.6f, 0.2f, H::TrapBall), Fr(4.3f, 0.2f), P(4.3f, 0.2f),
                Gem(4.6f, 0.2f), Lift(4.2f, 0.2f)});
    // Two moving floes in a row stand 6 apart: each reaches 2.5 to either side of its centre,
    // which leaves 1 m between them as placed.
    forest(11, {P(4.4f), Sk(4.6f), P(4.4f, 0, H::Spider), Fr(4.5f), Fr(4.2f), P(4.4f, 0, H::Spider), Mv(4.5f),
                Mv(6), P(6.5f, 0, H::Crocodile), Spiked(4.7f), Fish(4.7f, 0.3f, H::TrapBall), Sk(4.5f, 0.3f),
                P(4.6f, 0.3f, H::Spider), Lift(4.3f, 0.3f)});
    forest(12, {P(4.5f), Fr(4.5f), Sk(4.4f), P(4.6f, 0, H::Crocodile), Mv(4.5f), Mv(6), P(6.5f, 0, H::Spider),
                Spiked(4.8f), P(4.8f, 0.2f, H::TrapBall), Fr(4.4f, 0.2f), Sk(4.4f, 0.2f), Fish(4.6f, 0, H::Crocodile),
                Spiked(4.8f), P(4.8f, 0.3f, H::Spider), Gem(4.7f, 0.3f, H::TrapBall), P(4.6f, 0.1f), Lift(4.4f, 0.1f)});

    // The lava world: lava in every gap, so a short jump ends the run; the same growth again.
    lava(1, {P(4), P(4), Fish(4), P(4), Lift(4)});
    lava(2, {P(4), P(4.2f), Fish(4), P(4.2f), Gem(4), Lift(4)});
    lava(3, {P(4), P(4.2f, 0.2f), Fish(4, 0.3f), P(4.2f), Gem(4.3f), P(4), Lift(4)});
    lava(4, {P(4), Mv(4.5f), P(6.5f), Fish(4.2f), P(4), Mv(4.5f), P(6.5f), Lift(4)});
    lava(5, {P(4), Sk(4), P(4.2f), Fish(4), Sk(4.2f), P(4), Lift(4)});
    lava(6, {P(4), Fr(4), P(4, 0, H::TrapBall), Fish(4.2f), Fr(4), P(4.2f, 0, H::TrapBall), Lift(4)});
    lava(7, {P(4), Spiked(4.5f), P(4.5f), Fish(4, 0, H::TrapBall), Mv(4.5f), P(6.5f), Spiked(4.5f), P(4.5f), Lift(4)});
    lava(8, {P(4), Sk(4.2f), P(4, 0, H::Spider), Mv(4.5f), P(6.5f), Fish(4.3f), Fr(4), P(4.2f, 0, H::Spider), Lift(4)});
    lava(9, {P(4.3f), Fish(4.5f), P(4.4f, 0.3f, H::TrapBall), Sk(4.4f, 0.3f), P(4.5f, 0.1f), Spiked(4.6f),
             P(4.6f), Mv(4.5f), P(6.5f), Gem(4.5f), Lift(4.2f)});
    lava(10, {P(4.2f), Fr(4.3f), P(4.2f, 0, H::TrapBall), Sk(4.4f), Fish(4.3f), Mv(4.5f), P(6.5f, 0, H::Spider),
              Spiked(4.6f), P(4.6f, 0.2f, H::TrapBall), Fr(4.3f, 0.2f), Gem(4.5f, 0.2f), Lift(4.2f, 0.2f)});
    lava(11, {P(4.4f), Sk(4.5f), P(4.4f, 0, H::Spider), Fr(4.4f), Fr(4.2f), P(4.4f, 0, H::TrapBall), Mv(4.5f),
              P(6.5f), Spiked(4.7f), Fish(4.7f, 0.3f, H::TrapBall), Sk(4.5f, 0.3f), P(4.6f, 0.3f, H::Spider),
              Lift(4.3f, 0.3f)});
    lava(12, {P(4.5f), Fr(4.5f), Sk(4.4f), P(4.6f, 0, H::TrapBall), Mv(4.5f), Mv(6), P(6.5f, 0, H::Spider),
              Spiked(4.8f), P(4.8f, 0.2f, H::TrapBall), Fr(4.4f, 0.2f), Sk(4.4f, 0.2f), Fish(4.6f),
              Spiked(4.8f), P(4.8f, 0.3f, H::Spider), Gem(4.7f, 0.3f, H::TrapBall), Lift(4.4f, 0.3f)});
    return all;
}

}  // namespace

std::string ForestLevelName(int level) { return AdventureLevelName(false, level); }
std::string LavaLevelName(int level) { return AdventureLevelName(true, level); }

// The last level of either world leads to the menu, so finishing the forest does not open the
// lava. Otherwise the next number in the same world is used: lava 3 gives the name of lava 4.
std::string NextSceneAfter(const AdventureLevel& level) {
    if (level.number >= kAdventureLevelsPerWorld) return "Menu";
    return level.lava ? LavaLevelName(level.number + 1) : ForestLevelName(level.number + 1);
}

// Built on the first call and kept for the rest of the program, so the reference stays valid.
// Forest levels come first: forest n sits at index n - 1 and lava n at n + 11.
const std::vector<AdventureLevel>& AdventureLevels() {
    static const std::vector<AdventureLevel> levels = Build();
    return levels;
}

// Turns gaps into positions by a running sum from 0, so the first floe stands one gap away from
// the origin, and changing one gap shifts every floe after it. Forest 1 gives 4, 8, 12, 16, 20,
// 24. A level without steps gives an empty list.
std::vector<PlacedFloe> LayOut(const AdventureLevel& level) {
    std::vector<PlacedFloe> out;
    float x = 0;
    for (const LevelStep& s : level.steps) {
        x += s.gap;
        // The width does not enter the sum, since gaps run between centres. A wider floe therefore
        // narrows the water on both sides unless the gaps in the tables grow with it.
        float width = s.floe == LevelFloe::Wide || s.floe == LevelFloe::Moving ? 5 : 3;
        out.push_back({s.floe, x, s.rise, width, s.floe == LevelFloe::Moving ? kFloeGlideRange : 0});
    }
    return out;
}

}  // namespace scenes
