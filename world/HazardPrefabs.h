// Builders of the hazards as scenes place them: sprite, collider, body and animator wired, in
// the scene being built. Sprites come from the registry ("Sprites/Bird", ...); a missing one
// leaves the object undrawn but working. Positions are world metres.
#pragma once
#include "platform/engine/engine.h"

class Bird;
class Crocodile;
class Spider;
class Spike;
class TrapBall;
class Lava;
class TempSpider;
class WindControl;

namespace hazard {

// A bird with its warning sign ("Warning") and flying body ("Burung") as children.
Bird* MakeBird(engine::Vector3 position);
Crocodile* MakeCrocodile(engine::Vector3 position);
// A spider hanging from a web ("Web", its thread's end follows the spider).
Spider* MakeSpider(engine::Vector3 position);
Spike* MakeSpike(engine::Vector3 position);
TrapBall* MakeTrapBall(engine::Vector3 position, float offset = 0);
// A lava strip `width` metres wide whose surface lies at `position`.
Lava* MakeLava(engine::Vector3 position, float width);
TempSpider* MakeTempSpider(engine::Vector3 position);
// The wind with its zone.
WindControl* MakeWind();

}  // namespace hazard
