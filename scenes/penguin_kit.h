// Scene pieces for the penguins: a dressed penguin (the physical body of world/PenguinBody.h with
// its skin slots, belt, hat, glasses and two-player marker), a drawn ice floe, and the templates
// the penguin code copies ("Smoke", "AimMarker", "TrajectoryDot").
#pragma once
#include <memory>
#include <string>

#include "platform/engine/engine.h"

struct Conf;
class LoadSkin;
namespace render {
class SpriteRenderer;
}

namespace scenes {

struct PenguinLooks {
    LoadSkin* skin = nullptr;                 // on the child "Skin"
    render::SpriteRenderer* hat = nullptr;    // child "Hat"
    render::SpriteRenderer* glasses = nullptr;  // child "Glasses"
};

// Adds the looks to a penguin body. Parts sort at sortingBase + their order on the layer "Player",
// so give the two penguins bases 10 apart.
PenguinLooks DressPenguin(engine::GameObject* penguin, int sortingBase);
// A penguin body named name ("B" or "R") standing with its soles at feetY, dressed.
engine::GameObject* MakePenguin(const std::string& name, float x, float feetY, std::shared_ptr<Conf> conf,
                                int sortingBase, PenguinLooks* looks = nullptr);
// A fixed floe (3 m wide) showing floe look `variant` (0..3), its surface at surfaceCentre.
engine::GameObject* MakeFloe(const std::string& name, engine::Vector3 surfaceCentre, int variant);
// Registers "Smoke", "AimMarker" and "TrajectoryDot" on the engine (once).
void RegisterPenguinTemplates(engine::Engine& engine);

}  // namespace scenes
